#include "capture/AutoPaste.h"

#include "capture/PasteboardWatcher.h"

#include <QSet>
#include <QTimer>

namespace {

// Window classes of terminals, lower case.
const QSet<QString> &terminalClasses()
{
    static const QSet<QString> classes{
        QStringLiteral("alacritty"),
        QStringLiteral("foot"),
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
        QStringLiteral("urxvt"),
        QStringLiteral("x-terminal-emulator"),
        QStringLiteral("xfce4-terminal"),
        QStringLiteral("xterm"),
        QStringLiteral("yakuake"),
    };
    return classes;
}

} // namespace

AutoPaste::AutoPaste(Clipboard &clipboard, PasteKeyboard &keyboard, Delay delay, QObject *parent)
    : QObject(parent)
    , m_clipboard(clipboard)
    , m_keyboard(keyboard)
    , m_delay(std::move(delay))
{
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

AutoPaste::Outcome AutoPaste::paste(const QString &text, const std::optional<RichText> &rich,
                                    const std::optional<AppWindow> &target, bool secret)
{
    PasteboardWatcher::write(m_clipboard, text, secret ? std::nullopt : rich, secret);
    return pasteCurrent(target);
}

AutoPaste::Outcome AutoPaste::pasteCurrent(const std::optional<AppWindow> &target)
{
    if (!target)
        return Outcome::copiedOnly;
    m_keyboard.activate(*target);
    if (!m_keyboard.isTrusted())
        return Outcome::copiedOnly;
    m_delay(keystrokeDelay, [keyboard = &m_keyboard, window = *target] {
        keyboard->typePaste(chordFor(window), window);
    });
    return Outcome::pasted;
}

PasteChord AutoPaste::chordFor(const AppWindow &window)
{
    const QSet<QString> &terminals = terminalClasses();
    const bool terminal = terminals.contains(window.className.toLower()) ||
                          terminals.contains(window.instanceName.toLower());
    return terminal ? PasteChord::ControlShiftV : PasteChord::ControlV;
}
