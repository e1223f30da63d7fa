#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What one write offers on the clipboard: formats with their data, in the order offered.
class ClipboardContent
{
public:
    struct Format
    {
        QString name;
        QByteArray data;

        friend bool operator==(const Format &, const Format &) = default;
    };

    void add(const QString &name, const QByteArray &data);

    const QList<Format> &formats() const { return m_formats; }
    QStringList names() const;
    std::optional<QByteArray> data(const QString &name) const;

    friend bool operator==(const ClipboardContent &, const ClipboardContent &) = default;

private:
    QList<Format> m_formats;
};
