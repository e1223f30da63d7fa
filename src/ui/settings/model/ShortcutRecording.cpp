/*
 * Holds the quick-paste shortcut's recording state, backed by a QSettings entry and a registration
 * function. Recording starts and stops through start, stop and toggle. A press while recording
 * becomes a combination that apply registers and stores, and every change of state or message
 * emits changed. The default combination is never written: its absence from the settings means the
 * default.
 */
#include "ui/settings/model/ShortcutRecording.h"

#include "ui/settings/model/SettingsWords.h"

#include <QSettings>

ShortcutRecording::ShortcutRecording(QSettings &settings, Register registerCombo, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_register(std::move(registerCombo))
{}

HotKeyCombo ShortcutRecording::current() const
{
    const QVariant stored = m_settings.value(HotKeyCombo::defaultsKey);
    // A missing value and one that does not parse both lead to the default.
    return HotKeyCombo::storedOrDefault(stored.isValid() ? std::optional(stored.toString())
                                                         : std::nullopt);
}

bool ShortcutRecording::canReset() const
{
    // Hidden while recording, and while the default is already in force.
    return !m_recording && current() != HotKeyCombo::commandShiftV();
}

QString ShortcutRecording::title() const
{
    return m_recording ? SettingsWords::pressAShortcut() : current().linuxDisplay();
}

void ShortcutRecording::start()
{
    m_problem.clear();
    m_recording = true;
    emit changed();
}

void ShortcutRecording::stop()
{
    // Stopping while idle emits nothing, so hiding the recorder causes no extra refresh.
    if (!m_recording)
        return;
    m_recording = false;
    emit changed();
}

void ShortcutRecording::toggle()
{
    if (m_recording)
        stop();
    else
        start();
}

void ShortcutRecording::press(const KeyPress &press)
{
    if (!m_recording)
        return;
    const HotKeyCombo combo{press.keyCode, press.modifiers, press.key};
    // A letter with no modifier is one such case; recording goes on so the user can try again.
    if (!combo.isUsable()) {
        setProblem(SettingsWords::useAModifier());
        return;
    }
    apply(combo);
    // Runs whether or not apply succeeded, so a refused combination ends recording with its
    // message still shown.
    stop();
}

void ShortcutRecording::apply(const HotKeyCombo &combo)
{
    // On refusal the stored value is left alone, so the settings and the registered key stay in
    // step.
    if (!m_register(combo)) {
        setProblem(SettingsWords::usedByAnotherApp(combo.linuxDisplay()));
        return;
    }
    if (combo == HotKeyCombo::commandShiftV())
        m_settings.remove(HotKeyCombo::defaultsKey);
    else
        m_settings.setValue(HotKeyCombo::defaultsKey, combo.stored());
    m_problem.clear();
    emit changed();
}

void ShortcutRecording::reset()
{
    // The default is registered too; if it is taken, reset leaves a problem like any other
    // refusal.
    apply(HotKeyCombo::commandShiftV());
}

void ShortcutRecording::setProblem(const QString &problem)
{
    m_problem = problem;
    emit changed();
}

#include "moc_ShortcutRecording.cpp"
