#include "fakes/FakeClipboard.h"

void FakeClipboard::copy(const ClipboardContent &content)
{
    copyQuietly(content);
    emit changed();
}

void FakeClipboard::copyQuietly(const ClipboardContent &content)
{
    m_content = content;
    m_ours = false;
    ++m_changeCount;
    ++m_ownerTime;
}

void FakeClipboard::write(const ClipboardContent &content)
{
    copy(content);
    m_ours = true;
}

bool FakeClipboard::offerAsPrimarySelection()
{
    if (!m_ours)
        return false;
    m_selection = m_content;
    return true;
}

void FakeClipboard::announceAgain()
{
    ++m_changeCount;
    emit changed();
}

void FakeClipboard::setAccessBehavior(ClipboardAccess access)
{
    if (access == m_access)
        return;
    m_access = access;
    emit accessChanged();
}

std::optional<ClipboardSnapshot> FakeClipboard::read(const FormatChooser &choose)
{
    m_reads.append(QStringLiteral("formats"));
    ClipboardSnapshot snapshot{.formats = m_content.names(), .stamp = {.time = m_ownerTime}};
    for (const QString &format : choose(snapshot.formats)) {
        m_reads.append(format);
        if (const std::optional<QByteArray> data = m_content.data(format))
            snapshot.data.insert(format, *data);
    }
    return snapshot;
}

#include "moc_FakeClipboard.cpp"
