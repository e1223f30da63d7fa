#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Width and height of a copied image in pixels.
struct ImageSize
{
    int width = 0;
    int height = 0;

    friend bool operator==(const ImageSize &, const ImageSize &) = default;
};

// The RTF and HTML forms of a copied text. A value always holds at least one part,
// and every part it holds is non-empty and at most maxPartBytes long.
class RichText
{
public:
    static constexpr qsizetype maxPartBytes = 2'000'000;

    // Keeps each part that is present, non-empty and not too long; nothing when
    // neither part survives.
    static std::optional<RichText> make(const std::optional<QByteArray> &rtf,
                                        const std::optional<QByteArray> &html);

    const std::optional<QByteArray> &rtf() const { return m_rtf; }
    const std::optional<QByteArray> &html() const { return m_html; }

    friend bool operator==(const RichText &, const RichText &) = default;

private:
    RichText() = default;

    std::optional<QByteArray> m_rtf;
    std::optional<QByteArray> m_html;
};

// One read of the clipboard; nothing in it refers to the clipboard after the read.
struct CopyEvent
{
    QString text;                    // empty when the copy is files or an image
    std::optional<QByteArray> image; // PNG
    std::optional<ImageSize> imageSize;
    std::optional<QStringList> files; // file-system paths, in clipboard order
    QStringList pasteboardTypes;      // every format the clipboard offered
    std::optional<RichText> rich;
    std::optional<QString> sourceApp;
    std::optional<QString> sourceURL;
    QDateTime at;

    friend bool operator==(const CopyEvent &, const CopyEvent &) = default;
};
