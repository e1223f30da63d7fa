/*
 * Times the onboarding welcome window from being built to its first drawn picture, over an
 * in-memory library. Surroundings builds the store, model, fake clipboard, capture controller and
 * drawing context once, puts the sample link into the library and waits until the model lists it.
 * Each benchmark iteration then builds a fresh view over those shared parts, shows it and grabs
 * its pixels, so only the view's own work is timed.
 */
#include "BenchSupport.h"
#include "capture/CaptureController.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeNotifications.h"
#include "library/LibraryLists.h"
#include "library/LibraryModel.h"
#include "library/SyncState.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"
#include "store/LibraryStore.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/onboarding/TryItSample.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A library of its own holding the copied sample, so that the first step shows its card.
struct Surroundings
{
    Surroundings()
    {
        // The sample goes straight into the model, as if copied, before capture starts.
        model.ingest(CopyEvent{.text = TryItSample::link,
                               .pasteboardTypes = {QStringLiteral("text/plain")},
                               .at = QDateTime::currentDateTimeUtc()});
        capture.start(*store, [this](const CopyEvent &event) { model.ingest(event); });
        // Runs events in 20 ms slices until the model's recent list holds a clip, giving up after
        // five seconds rather than failing.
        const QDeadlineTimer deadline(5000);
        while (model.recent().isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Declaration order is the construction order: the folder comes before the store and settings,
    // the store before the model, and the clipboard and settings before capture.
    QTemporaryDir folder;
    QString images = folder.filePath(QStringLiteral("images"));
    std::unique_ptr<LibraryStore> store = LibraryStore::openInMemory(images);
    QSettings settings{folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    LibraryModel model{*store, std::nullopt, LibraryModel::Environment{.settings = &settings}};
    FakeClipboard clipboard;
    CaptureController capture{clipboard, settings, [] { return std::nullopt; }, {}};
    FakeNotifications notifications;
    NoApplications applications;
    SourceName names{&applications};
    DisplayContext display{names, DisplayCalendar{}, QStringLiteral("/home/ada")};
    KitImages kitImages{images, folder.filePath(QStringLiteral("cache")), applications};
    KitContext kit{display, SystemClock::shared(), kitImages};
};

// The welcome window from nothing to its first picture: built, shown, laid out and drawn.
void BM_WelcomeShown(benchmark::State &state)
{
    Surroundings surroundings;
    for (auto _ : state) {
        OnboardingView view(WelcomeEnvironment{
            .lists = surroundings.model.lists(),
            .syncState = surroundings.model.syncState(),
            .images = surroundings.model.images(),
            .capture = surroundings.capture,
            .settings = surroundings.settings,
            .kit = surroundings.kit,
            .permissions = {[] { return PermissionStatus::State::Granted; }, [] { return true; },
                            &surroundings.notifications},
            .signIn = {},
            .signInParts = {.server = surroundings.model.serverOperations(),
                            .syncState = surroundings.model.syncState()},
            .clipboard = &surroundings.clipboard,
        });
        // The view is a local destroyed at the end of each iteration, so a close must not delete
        // it as well.
        view.setAttribute(Qt::WA_DeleteOnClose, false);
        view.show();
        // grab renders the shown view into a pixmap, forcing its layout and paint; DoNotOptimize
        // keeps that result from being discarded.
        benchmark::DoNotOptimize(view.grab());
    }
}
BENCHMARK(BM_WelcomeShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
