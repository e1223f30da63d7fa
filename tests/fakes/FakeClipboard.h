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
    // The same, but the change is seen only by polling.
    void copyQuietly(const ClipboardContent &content);
    void setAccessBehavior(ClipboardAccess access) { m_access = access; }

    const ClipboardContent &content() const { return m_content; }
    // Each question put to the clipboard since the last clearReads(): "formats", or the
    // format whose data was asked for.
    const QStringList &reads() const { return m_reads; }
    void clearReads() { m_reads.clear(); }

    qint64 changeCount() const override { return m_changeCount; }
    ClipboardAccess accessBehavior() const override { return m_access; }
    QStringList formats() const override;
    std::optional<QByteArray> data(const QString &format) const override;
    std::optional<QString> text() const override;
    void write(const ClipboardContent &content) override { copy(content); }

private:
    ClipboardContent m_content;
    qint64 m_changeCount = 0;
    ClipboardAccess m_access = ClipboardAccess::Default;
    mutable QStringList m_reads;
};
