#pragma once

#include "clips/CopyEvent.h"
#include "platform/AppWindow.h"
#include "platform/Clipboard.h"
#include "platform/PasteKeyboard.h"
#include "platform/WindowActivator.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

// Pastes a clip into the window the user was working in: puts it on the clipboard,
// brings that window to the front and, once that window holds the keyboard and
// keystrokes may be typed for the user, types the paste keystroke there. Otherwise the
// clip stays on the clipboard for the user to paste: a keystroke typed into whatever
// window has the keyboard could hand the clip, maybe a secret, to the wrong program.
class AutoPaste : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { pasted, copiedOnly };
    Q_ENUM(Outcome)

    // Gives the target time to come to the front before the keystroke.
    static constexpr std::chrono::milliseconds keystrokeDelay{120};
    // How often, and until when after activation, the target is asked for the keyboard.
    static constexpr std::chrono::milliseconds focusPoll{10};
    static constexpr std::chrono::milliseconds focusTimeout{1000};

    // Runs the function once the delay has passed, on the main thread.
    using Delay = std::function<void(std::chrono::milliseconds, std::function<void()>)>;
    // Told the outcome once the keystroke is typed or given up.
    using Report = std::function<void(Outcome)>;

    AutoPaste(Clipboard &clipboard, PasteKeyboard &keyboard, WindowActivator &activator,
              Delay delay = {}, QObject *parent = nullptr);

    bool isTrusted() const;
    // There is nothing to ask for on Linux; reports whether keystrokes can be typed.
    bool requestTrust() const;

    // Writes the text (plain only for a secret) and pastes it.
    void paste(const QString &text, const std::optional<RichText> &rich,
               const std::optional<AppWindow> &target, bool secret, Report report);
    // Pastes what the clipboard holds now.
    void pasteCurrent(const std::optional<AppWindow> &target, Report report);

    // Ctrl+Shift+V for the terminals that keep Ctrl+V for their programs, Shift+Insert for
    // those of the xterm family.
    static PasteChord chordFor(const AppWindow &window);

private:
    void typeOnceFocused(const AppWindow &target, std::chrono::milliseconds waited, Report report);

    Clipboard &m_clipboard;
    PasteKeyboard &m_keyboard;
    WindowActivator &m_activator;
    Delay m_delay;
};
