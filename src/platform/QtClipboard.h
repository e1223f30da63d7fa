#pragma once

#include "base/WorkerThread.h"
#include "platform/Clipboard.h"
#include "platform/X11ClipboardReader.h"

#include <memory>

class QClipboard;

// The X11 clipboard: written through Qt, which then serves our content to other
// applications (our own reads included), and watched and read on a connection and a thread
// of its own. Needs a QGuiApplication on the xcb platform; the offscreen platform has no
// clipboard to share.
class QtClipboard final : public Clipboard
{
    Q_OBJECT

public:
    explicit QtClipboard(QObject *parent = nullptr);

    qint64 changeCount() const override { return m_changeCount; }
    // Linux has no such setting, so it never changes.
    ClipboardAccess accessBehavior() const override { return ClipboardAccess::Default; }

    void read(qint64 change, const FormatChooser &choose) override;

    void write(const ClipboardContent &content) override;
    bool offerAsPrimarySelection() override;

private:
    QClipboard *m_clipboard;
    std::unique_ptr<WorkerThread<X11ClipboardReader>> m_reader;
    qint64 m_changeCount = 0;
    ClipboardContent m_written;
};
