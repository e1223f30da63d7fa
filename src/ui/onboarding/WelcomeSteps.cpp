/*
 * Holds the welcome's current step and whether the quick panel was tried, and emits changed when
 * either moves or the account changes, so views read the labels again. advance walks from step 0
 * to 1 to 2 and then finishes; back stops at 0. The labels and the progress text are derived from
 * the step and the account alone, and the hot key is read from the settings.
 */
#include "ui/onboarding/WelcomeSteps.h"

#include "capture/CaptureController.h"
#include "library/SyncState.h"

#include <QSettings>

WelcomeSteps::WelcomeSteps(SyncState &syncState, CaptureController &capture, QSettings &settings,
                           Actions actions, QObject *parent)
    : QObject(parent)
    , m_syncState(syncState)
    , m_capture(capture)
    , m_settings(settings)
    , m_actions(std::move(actions))
{
    connect(&m_syncState, &SyncState::accountChanged, this, &WelcomeSteps::changed);
}

bool WelcomeSteps::signedIn() const
{
    const std::optional<AccountInfo> &account = m_syncState.account();
    return account && !account->anonymous;
}

QString WelcomeSteps::mainLabel() const
{
    if (m_step < 2)
        return tr("Continue");
    // On the last step advance finishes either way; only the label differs with the account.
    return signedIn() ? tr("Open Library") : tr("Skip for Now");
}

QString WelcomeSteps::progressText() const
{
    // The step is zero-based, so step 1 reads as step 2.
    return tr("Step %1 of 3").arg(m_step + 1);
}

void WelcomeSteps::advance()
{
    switch (m_step) {
    case 0:
        // Stores that the introduction was accepted before capture begins.
        if (m_capture.needsIntro())
            m_capture.acceptIntro();
        setStep(1);
        return;
    case 1:
        setStep(2);
        return;
    default:
        finish();
    }
}

void WelcomeSteps::back()
{
    if (m_step >= 1)
        setStep(m_step - 1);
}

void WelcomeSteps::panelShown()
{
    if (m_triedPanel)
        return;
    m_triedPanel = true;
    emit changed();
}

QStringList WelcomeSteps::keyCaps(const HotKeyCombo &combo)
{
    // The modifiers come first, one name each; the key may itself be "+".
    const int modifiers = int(combo.keys().size()) - 1;
    const QStringList parts = combo.linuxDisplay().split(u'+');
    QStringList caps = parts.mid(0, modifiers);
    caps.append(parts.mid(modifiers).join(u'+'));
    return caps;
}

HotKeyCombo WelcomeSteps::hotKey() const
{
    const QVariant stored = m_settings.value(HotKeyCombo::defaultsKey);
    // An absent setting passes nullopt so the default combo is used; a present one is handed over
    // as text.
    return HotKeyCombo::storedOrDefault(stored.isValid() ? std::optional(stored.toString())
                                                         : std::nullopt);
}

void WelcomeSteps::setStep(int step)
{
    if (m_step == step)
        return;
    m_step = step;
    emit changed();
}

void WelcomeSteps::finish()
{
    // The done flag is written before either action runs.
    m_settings.setValue(doneKey, true);
    if (m_actions.openLibrary)
        m_actions.openLibrary();
    if (m_actions.close)
        m_actions.close();
}

#include "moc_WelcomeSteps.cpp"
