/*
 * Runs a paste as a chain of delayed steps on the event loop: writes the clip, activates the
 * target, waits keystrokeDelay, then checks every focusPoll until the target holds the keyboard or
 * focusTimeout passes, and reports the outcome to the caller. The keystroke is chosen from the
 * window's class and instance names, and an injected Delay can stand in for the timers.
 */
#include "capture/AutoPaste.h"

#include "base/Log.h"
#include "capture/PasteboardWatcher.h"

#include <QSet>
#include <QTimer>

namespace {

// Window classes of terminals that paste the clipboard with Ctrl+Shift+V, lower case.
const QSet<QString> &terminalClasses()
{
    static const QSet<QString> classes{
        QStringLiteral("alacritty"),
        QStringLiteral("gnome-terminal"),
        QStringLiteral("gnome-terminal-server"),
        QStringLiteral("guake"),
        QStringLiteral("kgx"),
        QStringLiteral("kitty"),
        QStringLiteral("konsole"),
        QStringLiteral("lxterminal"),
        QStringLiteral("mate-terminal"),
        QStringLiteral("org.gnome.console"),
        QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("qterminal"),
        QStringLiteral("sakura"),
        QStringLiteral("terminator"),
        QStringLiteral("terminology"),
        QStringLiteral("tilix"),
        QStringLiteral("x-terminal-emulator"),
        QStringLiteral("xfce4-terminal"),
        QStringLiteral("yakuake"),
    };
    return classes;
}

// Terminals of the xterm family: Ctrl+Shift+V is Ctrl+V to xterm and starts character input
// in rxvt, and both paste the primary selection with Shift+Insert.
const QSet<QString> &primarySelectionTerminals()
{
    static const QSet<QString> classes{
        QStringLiteral("xterm"),
        QStringLiteral("uxterm"),
        QStringLiteral("urxvt"),
        QStringLiteral("rxvt"),
    };
    return classes;
}

// Either name matching counts; case is folded only on the window's side, so both sets must stay
// lower case.
bool isOneOf(const AppWindow &window, const QSet<QString> &classes)
{
    return classes.contains(window.className.toLower()) ||
           classes.contains(window.instanceName.toLower());
}

} // namespace

AutoPaste::AutoPaste(Clipboard &clipboard, PasteKeyboard &keyboard, WindowActivator &activator,
                     Delay delay, QObject *parent)
    : QObject(parent)
    , m_clipboard(clipboard)
    , m_keyboard(keyboard)
    , m_activator(activator)
    , m_delay(std::move(delay))
{
    // With no injected delay, timers take this object as context, so pending steps are dropped if
    // it is destroyed.
    if (!m_delay) {
        m_delay = [this](std::chrono::milliseconds wait, std::function<void()> then) {
            QTimer::singleShot(wait, this, std::move(then));
        };
    }
}

bool AutoPaste::isTrusted() const
{
    return m_keyboard.isTrusted();
}

bool AutoPaste::requestTrust() const
{
    return isTrusted();
}

void AutoPaste::paste(const QString &text, const std::optional<RichText> &rich,
                      const std::optional<AppWindow> &target, bool secret, Report report)
{
    PasteboardWatcher::write(m_clipboard, text, secret ? std::nullopt : rich, secret);
    pasteCurrent(target, std::move(report));
}

void AutoPaste::pasteCurrent(const std::optional<AppWindow> &target, Report report)
{
    if (!target) {
        report(Outcome::copiedOnly);
        return;
    }
    // Shift+Insert pastes the primary selection, so the clip must be there too.
    const bool offered =
        chordFor(*target) != PasteChord::ShiftInsert || m_clipboard.offerAsPrimarySelection();
    if (!offered)
        qCInfo(Log::ui, "the clipboard changed hands before the paste; the terminal gets nothing");
    // Activation happens even when the paste ends as copiedOnly just below, so the target still
    // comes to the front for a manual paste.
    m_activator.activate(target->id);
    if (!m_keyboard.isTrusted() || !offered) {
        report(Outcome::copiedOnly);
        return;
    }
    // waited starts at keystrokeDelay, so focusTimeout counts from activation: checks run at 120,
    // 130 and so on up to 1000 ms, 89 in all, and the last can still paste.
    m_delay(keystrokeDelay, [this, window = *target, report = std::move(report)] {
        typeOnceFocused(window, keystrokeDelay, report);
    });
}

// A window manager answers activation in its own time, a closed window never; the poll
// runs on the event loop, so the panel and everything else keep going meanwhile.
void AutoPaste::typeOnceFocused(const AppWindow &target, std::chrono::milliseconds waited,
                                Report report)
{
    if (m_activator.hasKeyboard(target.id)) {
        m_keyboard.typePaste(chordFor(target));
        report(Outcome::pasted);
        return;
    }
    // Checked after hasKeyboard, so a window that takes the keyboard at exactly the timeout is
    // still pasted into.
    if (waited >= focusTimeout) {
        qCInfo(Log::ui, "paste target did not take the keyboard; the clip stays copied");
        report(Outcome::copiedOnly);
        return;
    }
    // Fires at most once, on the check whose next step crosses managerGrace, so the window manager
    // gets its grace before the keyboard is handed over directly; if managerGrace is not beyond
    // keystrokeDelay it never fires.
    if (waited < WindowActivator::managerGrace &&
        waited + focusPoll >= WindowActivator::managerGrace)
        m_activator.giveKeyboard(target.id);
    m_delay(focusPoll, [this, target, waited, report = std::move(report)] {
        typeOnceFocused(target, waited + focusPoll, report);
    });
}

PasteChord AutoPaste::chordFor(const AppWindow &window)
{
    // The xterm-family set is checked first, so a class listed in both sets gets Shift+Insert.
    if (isOneOf(window, primarySelectionTerminals()))
        return PasteChord::ShiftInsert;
    return isOneOf(window, terminalClasses()) ? PasteChord::ControlShiftV : PasteChord::ControlV;
}

#include "moc_AutoPaste.cpp"
