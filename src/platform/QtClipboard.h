#pragma once

#include "platform/Clipboard.h"
#include "platform/X11ClipboardReader.h"

#include <memory>

class QClipboard;

// The X11 clipboard: written through Qt, which then serves our content to other
// applications, and watched and read on a connection of its own. Needs a QGuiApplication
// on the xcb platform; the offscreen platform has no clipboard to share. The server would
// ask this very thread for content of ours, so a copy made in the application (an unmarked
// write, a text field's Ctrl+C) is read from what Qt holds.
class QtClipboard final : public Clipboard
{
    Q_OBJECT

public:
    explicit QtClipboard(QObject *parent = nullptr);

    qint64 changeCount() const override { return m_reader ? m_reader->changeCount() : 0; }
    // Linux has no such setting, so it never changes.
    ClipboardAccess accessBehavior() const override { return ClipboardAccess::Default; }

    std::optional<ClipboardSnapshot> read(const FormatChooser &choose) override;

    void write(const ClipboardContent &content) override;
    bool offerAsPrimarySelection() override;

private:
    std::optional<ClipboardSnapshot> ownCopy(const FormatChooser &choose) const;

    QClipboard *m_clipboard;
    std::unique_ptr<X11ClipboardReader> m_reader;
    ClipboardContent m_written;
};
