#include "fakes/FakeClipboard.h"

void FakeClipboard::copy(const ClipboardContent &content)
{
    copyQuietly(content);
    emit changed();
}

void FakeClipboard::copyQuietly(const ClipboardContent &content)
{
    m_content = content;
    ++m_changeCount;
}

QStringList FakeClipboard::formats() const
{
    m_reads.append(QStringLiteral("formats"));
    return m_content.names();
}

std::optional<QByteArray> FakeClipboard::data(const QString &format) const
{
    m_reads.append(format);
    return m_content.data(format);
}

std::optional<QString> FakeClipboard::text() const
{
    const std::optional<QByteArray> utf8 = data(ClipboardFormats::plainText);
    return utf8 ? std::optional<QString>(QString::fromUtf8(*utf8)) : std::nullopt;
}
