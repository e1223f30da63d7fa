#pragma once

#include "clips/CopyEvent.h"
#include "platform/AppWindow.h"
#include "platform/Clipboard.h"
#include "platform/PasteKeyboard.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

// Pastes a clip into the window the user was working in: puts it on the clipboard,
// brings that window to the front and, when keystrokes may be typed for the user,
// types the paste keystroke there. Otherwise the clip stays on the clipboard for the
// user to paste.
class AutoPaste : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { pasted, copiedOnly };

    // Gives the target time to come to the front before the keystroke.
    static constexpr std::chrono::milliseconds keystrokeDelay{120};

    // Runs the function once the delay has passed, on the main thread.
    using Delay = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

    AutoPaste(Clipboard &clipboard, PasteKeyboard &keyboard, Delay delay = {},
              QObject *parent = nullptr);

    bool isTrusted() const;
    // There is nothing to ask for on Linux; reports whether keystrokes can be typed.
    bool requestTrust() const;

    // Writes the text (plain only for a secret) and pastes it.
    Outcome paste(const QString &text, const std::optional<RichText> &rich,
                  const std::optional<AppWindow> &target, bool secret = false);
    // Pastes what the clipboard holds now.
    Outcome pasteCurrent(const std::optional<AppWindow> &target);

    // Ctrl+Shift+V for the terminals that keep Ctrl+V for their programs.
    static PasteChord chordFor(const AppWindow &window);

private:
    Clipboard &m_clipboard;
    PasteKeyboard &m_keyboard;
    Delay m_delay;
};
