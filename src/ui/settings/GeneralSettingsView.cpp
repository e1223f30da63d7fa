/*
 * Builds the General tab from the Services it is given. switches() makes the login and capture
 * check boxes, pasting() the shortcut recorder and trust row, and updates() an optional button,
 * all stacked on one SettingsForm. Each check box passes its change on, then takes its state back
 * from the source with its signals blocked, so nothing echoes. Trust watching runs only between
 * showEvent and hideEvent.
 */
#include "ui/settings/GeneralSettingsView.h"

#include "capture/CaptureController.h"
#include "platform/LoginItem.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSection.h"
#include "ui/settings/ShortcutRecorder.h"
#include "ui/settings/model/LoginToggle.h"
#include "ui/settings/model/TrustWatch.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Members are built in declaration order, so m_login reads m_services.loginItem only after the
// Services have been moved in, and m_trust exists before pasting() connects to it.
GeneralSettingsView::GeneralSettingsView(Services services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_login(std::make_unique<LoginToggle>(*m_services.loginItem))
    , m_recording(new ShortcutRecording(m_services.settings, m_services.registerHotKey, this))
    , m_trust(new TrustWatch(m_services.trusted, m_services.clock, this))
{
    auto *form = new SettingsForm(this);
    form->addSection(switches());
    form->addSection(pasting());
    // An empty std::function converts to false, so no Updates section is added then.
    if (m_services.checkForUpdates)
        form->addSection(updates());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
}

GeneralSettingsView::~GeneralSettingsView() = default;

SettingsSection *GeneralSettingsView::switches()
{
    auto *section = new SettingsSection;
    m_openAtLogin = new QCheckBox;
    m_openAtLogin->setChecked(m_login->isOn());
    m_openAtLogin->setAccessibleName(tr("Open at login"));
    // After the change the box is set back to what the login item reports, so a change that did
    // not take shows as the old state; the blocker keeps that reset from firing toggled again.
    connect(m_openAtLogin, &QCheckBox::toggled, this, [this](bool on) {
        m_login->set(on);
        const QSignalBlocker quiet(m_openAtLogin);
        m_openAtLogin->setChecked(m_login->isOn());
    });
    section->addLabelledRow(tr("Open at login"), m_openAtLogin);

    CaptureController &capture = m_services.capture;
    m_capture = new QCheckBox;
    m_capture->setChecked(!capture.isPaused());
    m_capture->setAccessibleName(tr("Capture what I copy"));
    connect(m_capture, &QCheckBox::toggled, this, [&capture](bool on) {
        if (on)
            capture.resume();
        else
            capture.pause();
    });
    // A pause or resume from any source is mirrored here; blocking the box's signals keeps the
    // mirror from calling pause or resume again.
    connect(&capture, &CaptureController::pausedChanged, m_capture, [this](bool paused) {
        const QSignalBlocker quiet(m_capture);
        m_capture->setChecked(!paused);
    });
    section->addLabelledRow(tr("Capture what I copy"), m_capture);
    return section;
}

SettingsSection *GeneralSettingsView::pasting()
{
    auto *section = new SettingsSection;
    m_recorder = new ShortcutRecorder(*m_recording, m_services.keys);
    section->addLabelledRow(tr("Quick paste"), m_recorder);
    m_trustRow = section->addLabelledRow(tr("Paste into the front app"), trustAnswer());
    section->setFooter(
        tr("Without Accessibility access the clip is put on the clipboard and you press ⌘V "
           "yourself."));
    connect(m_trust, &TrustWatch::trustedChanged, this, &GeneralSettingsView::showTrust);
    // Shows the current answer at once rather than waiting for a change.
    showTrust(m_trust->isTrusted());
    return section;
}

QWidget *GeneralSettingsView::trustAnswer()
{
    auto *answer = new QWidget;
    auto *layout = new QHBoxLayout(answer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *trusted = new QWidget;
    auto *trustedLayout = new QHBoxLayout(trusted);
    trustedLayout->setContentsMargins(0, 0, 0, 0);
    trustedLayout->setSpacing(5);
    auto *mark = new QLabel;
    // The check mark's colour is resolved once, when the row is built.
    mark->setPixmap(Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), 16,
                                    Theme::Platform::green.resolve(this), devicePixelRatioF()));
    trustedLayout->addWidget(mark);
    trustedLayout->addWidget(
        new TintedLabel(tr("On"), Theme::font(Theme::TextStyle::Body), Theme::Platform::green));
    m_trustedLabel = trusted;
    m_checkAgain = new QPushButton(tr("Open Accessibility Settings…"));
    connect(m_checkAgain, &QPushButton::clicked, m_trust, &TrustWatch::check);
    layout->addWidget(m_trustedLabel);
    layout->addWidget(m_checkAgain);
    return answer;
}

void GeneralSettingsView::showTrust(bool trusted)
{
    // Exactly one of the two is visible: the mark when trusted, the button otherwise.
    m_trustedLabel->setVisible(trusted);
    m_checkAgain->setVisible(!trusted);
}

SettingsSection *GeneralSettingsView::updates()
{
    auto *section = new SettingsSection;
    auto *check = new QPushButton(tr("Check for Updates…"));
    connect(check, &QPushButton::clicked, this, [this] { m_services.checkForUpdates(); });
    section->addLabelledRow(tr("Updates"), check);
    return section;
}

void GeneralSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Trust is watched only while the tab is on screen; hideEvent stops it.
    m_trust->start();
}

void GeneralSettingsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_trust->stop();
}

#include "moc_GeneralSettingsView.cpp"
