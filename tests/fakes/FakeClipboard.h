#pragma once

#include "platform/Clipboard.h"

// A clipboard in memory that records which formats were asked for.
class FakeClipboard final : public Clipboard
{
    Q_OBJECT

public:
    using Clipboard::Clipboard;

    // Another application copies: the content is replaced and the change announced.
    void copy(const ClipboardContent &content);
    // The same, but the change is not announced: a watcher sees it only once announce() is.
    void copyQuietly(const ClipboardContent &content);
    // Announces the latest change, once more or for the first time.
    void announce() { emit changed(m_changeCount); }
    // Reads are answered only by answerHeld() from now on, as a slow owner's are.
    void holdReads() { m_holding = true; }
    // Answers a held read with what the clipboard offered when it was asked.
    void answerHeld(qint64 change);
    // Announced when it changes, as a system setting would be.
    void setAccessBehavior(ClipboardAccess access);

    const ClipboardContent &content() const { return m_content; }
    // Each question put to the clipboard since the last clearReads(): "formats", or a
    // format whose data was asked for.
    const QStringList &reads() const { return m_reads; }
    void clearReads() { m_reads.clear(); }

    qint64 changeCount() const override { return m_changeCount; }
    ClipboardAccess accessBehavior() const override { return m_access; }
    // Answered at once unless reads are held; a change that is not the latest reads as none.
    void read(qint64 change, const FormatChooser &choose) override;
    void write(const ClipboardContent &content) override;
    bool offerAsPrimarySelection() override;
    // What was offered as the primary selection; none until an offer.
    const std::optional<ClipboardContent> &primarySelection() const { return m_selection; }

private:
    ClipboardContent m_content;
    std::optional<ClipboardContent> m_selection;
    // The content is our own write, not another application's copy.
    bool m_ours = false;
    qint64 m_changeCount = 0;
    bool m_holding = false;
    QHash<qint64, std::optional<ClipboardSnapshot>> m_held;
    ClipboardAccess m_access = ClipboardAccess::Default;
    QStringList m_reads;
};
