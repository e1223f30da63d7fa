/*
 * Keeps clipboard content in memory and counts each change. copy() and copyQuietly() play another
 * application's copy, while write() marks the content as the program's own, which
 * offerAsPrimarySelection() requires. read() answers only the latest change, logging each question
 * asked, and either emits the answer at once or keeps it for answerHeld().
 */
#include "fakes/FakeClipboard.h"

void FakeClipboard::copy(const ClipboardContent &content)
{
    copyQuietly(content);
    announce();
}

void FakeClipboard::copyQuietly(const ClipboardContent &content)
{
    m_content = content;
    m_ours = false;
    ++m_changeCount;
}

void FakeClipboard::write(const ClipboardContent &content)
{
    copy(content);
    // Set after copy(), which clears it.
    m_ours = true;
}

bool FakeClipboard::offerAsPrimarySelection()
{
    if (!m_ours)
        return false;
    m_selection = m_content;
    return true;
}

void FakeClipboard::setAccessBehavior(ClipboardAccess access)
{
    if (access == m_access)
        return;
    m_access = access;
    emit accessChanged();
}

void FakeClipboard::read(qint64 change, const FormatChooser &choose)
{
    std::optional<ClipboardSnapshot> snapshot;
    // A change that is not the latest leaves the snapshot empty.
    if (change == m_changeCount) {
        m_reads.append(QStringLiteral("formats"));
        snapshot = ClipboardSnapshot{.formats = m_content.names()};
        for (const QString &format : choose(snapshot->formats)) {
            m_reads.append(format);
            if (const std::optional<QByteArray> data = m_content.data(format))
                snapshot->data.insert(format, *data);
        }
    }
    if (m_holding)
        m_held.insert(change, snapshot);
    else
        emit readDone(change, snapshot);
}

void FakeClipboard::answerHeld(qint64 change)
{
    emit readDone(change, m_held.take(change));
}

#include "moc_FakeClipboard.cpp"
