/*
 * Keeps offered formats as an ordered list; adding a name twice keeps both entries, and data
 * returns the first one added.
 */
#include "platform/ClipboardContent.h"

void ClipboardContent::add(const QString &name, const QByteArray &data)
{
    m_formats.append({name, data});
}

QStringList ClipboardContent::names() const
{
    QStringList names;
    for (const Format &format : m_formats)
        names.append(format.name);
    return names;
}

std::optional<QByteArray> ClipboardContent::data(const QString &name) const
{
    for (const Format &format : m_formats) {
        if (format.name == name)
            return format.data;
    }
    return std::nullopt;
}
