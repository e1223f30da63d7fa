#pragma once

#include "SignInFixture.h"
#include "capture/CaptureController.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeNotifications.h"
#include "platform/ApplicationIndex.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/onboarding/WelcomeEnvironment.h"

// The welcome's surroundings without widgets: a library of its own, capture over a fake
// clipboard, permissions from fakes the test sets, and a record of what was asked of the
// shell.
class WelcomeFixture
{
public:
    explicit WelcomeFixture(const std::optional<QUrl> &apiBase = std::nullopt)
        : signIn(apiBase)
    {
        capture.start(*signIn.library.store,
                      [this](const CopyEvent &event) { signIn.model().ingest(event); });
    }

    QSettings &settings() { return signIn.library.settings; }

    SignInFixture signIn;
    ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    FakeClipboard clipboard;
    CaptureController capture{
        clipboard, signIn.library.settings, [] { return std::nullopt; }, {}, clock};
    FakeNotifications notifications;
    PermissionStatus::State copies = PermissionStatus::State::Pending;
    bool trusted = false;
    int panelShowings = 0;
    // Whether the welcome was stored as done when the library window was asked for.
    QList<bool> openedLibrary;
};

// The same with what the window draws with, and the environment the window takes.
class WelcomeScreenFixture : public WelcomeFixture
{
public:
    using WelcomeFixture::WelcomeFixture;

    WelcomeEnvironment environment()
    {
        return WelcomeEnvironment{
            .lists = signIn.model().lists(),
            .syncState = signIn.model().syncState(),
            .images = signIn.model().images(),
            .capture = capture,
            .settings = signIn.library.settings,
            .kit = kit,
            .permissions = {[this] { return copies; }, [this] { return trusted; }, &notifications,
                            &clock},
            .signIn = signIn.environment(),
            .signInParts = signIn.parts(),
            .clipboard = &clipboard,
            .showQuickPanel = [this] { ++panelShowings; },
            .openLibrary =
                [this] {
                    openedLibrary.append(
                        signIn.library.settings.value(QStringLiteral("onboardingDone")).toBool());
                },
            .motion = [] { return false; },
        };
    }

    class NoApplications final : public ApplicationIndex
    {
    public:
        std::optional<QString> applicationName(const QString &) const override { return {}; }
        std::optional<QString> iconName(const QString &) const override { return {}; }
    };

    NoApplications applications;
    SourceName names{&applications};
    DisplayContext display{names,
                           {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()},
                           QStringLiteral("/home/ada")};
    KitImages images{signIn.library.imagesFolder(),
                     signIn.library.folder.filePath(QStringLiteral("cache")), applications};
    KitContext kit{display, clock, images};
};
