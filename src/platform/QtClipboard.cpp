#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>

namespace {

// Targets of the selection protocol itself, and Qt's alias for any image format.
const QSet<QString> &notContentFormats()
{
    static const QSet<QString> formats{
        QStringLiteral("TARGETS"),
        QStringLiteral("MULTIPLE"),
        QStringLiteral("TIMESTAMP"),
        QStringLiteral("SAVE_TARGETS"),
        QStringLiteral("application/x-qt-image"),
    };
    return formats;
}

} // namespace

QtClipboard::QtClipboard(QObject *parent)
    : Clipboard(parent)
    , m_clipboard(QGuiApplication::clipboard())
{
    connect(m_clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            onDataChanged();
    });
}

void QtClipboard::onDataChanged()
{
    ++m_changeCount;
    emit changed();
}

const QMimeData *QtClipboard::mimeData() const
{
    return m_clipboard->mimeData(QClipboard::Clipboard);
}

QStringList QtClipboard::formats() const
{
    const QMimeData *mime = mimeData();
    if (!mime)
        return {};
    QStringList formats;
    const QSet<QString> &skipped = notContentFormats();
    for (const QString &format : mime->formats()) {
        if (!skipped.contains(format) && !formats.contains(format))
            formats.append(format);
    }
    return formats;
}

std::optional<QByteArray> QtClipboard::data(const QString &format) const
{
    const QMimeData *mime = mimeData();
    if (!mime || !mime->hasFormat(format))
        return std::nullopt;
    return mime->data(format);
}

std::optional<QString> QtClipboard::text() const
{
    const QMimeData *mime = mimeData();
    if (!mime || !mime->hasText())
        return std::nullopt;
    return mime->text();
}

void QtClipboard::write(const ClipboardContent &content)
{
    auto *mime = new QMimeData;
    for (const ClipboardContent::Format &format : content.formats())
        mime->setData(format.name, format.data);
    m_clipboard->setMimeData(mime, QClipboard::Clipboard);
}
