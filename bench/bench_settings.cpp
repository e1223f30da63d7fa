/*
 * Benchmarks settings-side work on a 10,000-clip library kept in a temporary folder: Markdown and
 * JSON export, erasing history together with its picture files, and building and showing the
 * settings window over fake platform services. Library opens a store and then writes the clips
 * into the same database file from a fixed seed, so each run starts from the same clips. Export
 * and window benchmarks share one library across their iterations. The erase builds a new library
 * in every iteration with timing paused.
 */
#include "BenchSupport.h"
#include "base/SecureRandom.h"
#include "capture/CaptureController.h"
#include "clips/ContentHash.h"
#include "fakes/FakeApplicationChooser.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeLoginItem.h"
#include "fakes/FakeNotifications.h"
#include "fakes/FakeRunningApplications.h"
#include "fakes/FakeSaveDialog.h"
#include "library/ImageFolder.h"
#include "library/LibraryModel.h"
#include "store/ClipTable.h"
#include "store/Database.h"
#include "store/LibraryStore.h"
#include "ui/settings/AccountView.h"
#include "ui/settings/ExcludedAppsView.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/LibrarySettingsView.h"
#include "ui/settings/PermissionsView.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/model/ExportFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int libraryClips = 10'000;

// Clips of ordinary lengths on the shelves, a tenth of them pictures.
Clip benchClip(int i, std::mt19937 &random, const QDateTime &start)
{
    static const QStringList words{u"river"_s,   u"bridge"_s,  u"parser"_s, u"kettle"_s,
                                   u"invoice"_s, u"meeting"_s, u"garden"_s, u"lantern"_s};
    // About 70% of clips aim for 40 characters and the rest for 600. Words are added until the
    // length is reached, so texts end slightly over it, and the appended index keeps every text
    // and hash distinct.
    std::uniform_int_distribution<int> percent(0, 99);
    QString text;
    const int length = percent(random) < 70 ? 40 : 600;
    while (text.size() < length)
        text += words[percent(random) % words.size()] + u' ';
    text += QString::number(i);
    // Clips are a minute apart: clip 9,999 is 9,999 minutes, about 6.9 days, after start. Every
    // tenth clip, 1000 in all, is a picture.
    Clip clip{.id = SecureRandom::uuid(),
              .createdAt = start.addSecs(i * 60),
              .kind = i % 10 == 0 ? ClipKind::Image : ClipKind::Text,
              .text = text,
              .contentHash = ContentHash::ofText(text)};
    // A separate draw puts about 70% of clips in a collection, picked by modulo over
    // allCollections.
    if (percent(random) < 70)
        clip.collection = allCollections()[percent(random) % allCollections().size()];
    return clip;
}

// Writes the clips in one transaction, and a picture file for each picture clip.
void fill(const QString &databasePath, const QString &images)
{
    // Opened separately from the Library's store, but on the same file.
    const auto database = Database::openFile(databasePath);
    std::mt19937 random(7);
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
    QDir().mkpath(images);
    database->write([&](Connection &db) {
        for (int i = 0; i < libraryClips; ++i) {
            const Clip clip = benchClip(i, random, start);
            ClipTable::insert(db, ClipRecord{clip, true, std::nullopt});
            if (clip.kind == ClipKind::Image) {
                // One file per picture clip, named by content hash: 4096 bytes of 'p', not real
                // image data. A file that cannot be opened is skipped silently.
                QFile picture(images + u'/' + clip.contentHash + u".png"_s);
                if (picture.open(QIODevice::WriteOnly))
                    picture.write(QByteArray(4096, 'p'));
            }
        }
    });
}

struct Library
{
    Library()
    {
        // The store is opened before fill writes to the file.
        store = LibraryStore::openFile(databasePath(), images());
        fill(databasePath(), images());
    }

    QString databasePath() const { return folder.filePath(u"library.sqlite"_s); }
    QString images() const { return folder.filePath(u"images"_s); }

    // Declared before store, so the store is destroyed first and the folder is removed after it.
    QTemporaryDir folder;
    std::unique_ptr<LibraryStore> store;
};

void BM_ExportMarkdown(benchmark::State &state)
{
    Library library;
    for (auto _ : state) {
        // Each iteration exports the same unchanged store; a missing document stops the benchmark
        // with an error.
        const auto document = ExportFile::build(ExportFile::Format::Markdown, *library.store,
                                                QDateTime::currentDateTimeUtc());
        benchmark::DoNotOptimize(document);
        if (!document)
            state.SkipWithError("the export failed");
    }
}

void BM_ExportJson(benchmark::State &state)
{
    Library library;
    for (auto _ : state) {
        const auto document = ExportFile::build(ExportFile::Format::Json, *library.store,
                                                QDateTime::currentDateTimeUtc());
        benchmark::DoNotOptimize(document);
        if (!document)
            state.SkipWithError("the export failed");
    }
}

// The erase as the Library tab runs it: every clip and every picture, then the lists.
void BM_EraseWithPictures(benchmark::State &state)
{
    // Building the library and model is paused; only eraseHistory is timed. The check and the
    // teardown of its temporary folder are paused too.
    for (auto _ : state) {
        state.PauseTiming();
        auto library = std::make_unique<Library>();
        QSettings settings(library->folder.filePath(u"settings.ini"_s), QSettings::IniFormat);
        auto model = std::make_unique<LibraryModel>(
            *library->store, std::nullopt, LibraryModel::Environment{.settings = &settings});
        state.ResumeTiming();
        model->eraseHistory();
        state.PauseTiming();
        // The erase is expected to remove the images folder itself and to leave nothing
        // exportable.
        if (QDir(library->images()).exists() || !library->store->exportable().isEmpty())
            state.SkipWithError("the erase left clips or pictures behind");
        model.reset();
        library.reset();
        state.ResumeTiming();
    }
}

// From the Settings command to the first tab drawn on screen.
void BM_SettingsWindowShown(benchmark::State &state)
{
    // Store, model, capture and fakes are built once. Each iteration builds only the tab list, the
    // window and its first paint.
    Library library;
    QSettings settings(library.folder.filePath(u"settings.ini"_s), QSettings::IniFormat);
    LibraryModel model(*library.store, std::nullopt, {.settings = &settings});
    FakeClipboard clipboard;
    CaptureController capture(clipboard, settings, [] { return std::optional<QString>(); },
                              {u"--selftest"_s});
    FakeSaveDialog saveDialog;
    FakeRunningApplications running;
    FakeNotifications notifications;
    for (auto _ : state) {
        // The factories capture the locals by reference, and those locals outlive every window
        // built in the loop.
        QList<SettingsWindow::Tab> tabs{
            {u"General"_s, u"gearshape"_s,
             [&] {
                 return new GeneralSettingsView(GeneralSettingsView::Services{
                     .capture = capture,
                     .settings = settings,
                     .loginItem = std::make_unique<FakeLoginItem>(),
                     .registerHotKey = [](const HotKeyCombo &) { return true; },
                     .keys = KeyPressReader([](const QKeyEvent &) { return std::nullopt; }),
                     .trusted = [] { return true; },
                     .clock = SystemClock::shared(),
                     .checkForUpdates = [] {},
                 });
             }},
            {u"Account"_s, u"person.crop.circle"_s,
             [&] { return new AccountView(model.syncState(), model.serverOperations(), {}); }},
            {u"Library"_s, u"tray.full"_s,
             [&] { return new LibrarySettingsView(model, saveDialog, SystemClock::shared()); }},
            {u"Privacy"_s, u"hand.raised"_s,
             [&] {
                 return new ExcludedAppsView(ExcludedAppsView::Services{
                     .capture = capture,
                     .lookup = [&] { return AppLookup({}, running, u"quillmoor"_s); },
                     .chooser = std::make_unique<FakeApplicationChooser>(),
                     .applicationDirs = {},
                     .icon = {},
                 });
             }},
            {u"Permissions"_s, u"checkmark.shield"_s,
             [&] {
                 return new PermissionsView(capture, {PermissionStatus::copiesOf(capture),
                                                      [] { return true; }, &notifications,
                                                      &SystemClock::shared()});
             }},
        };
        SettingsWindow window(std::move(tabs));
        window.show();
        window.repaint();
        // Delivers the events that show and repaint queued, so the first tab is drawn within the
        // timed iteration.
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.tab(0));
    }
}

BENCHMARK(BM_SettingsWindowShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportMarkdown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseWithPictures)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

// Widgets draw on the offscreen platform at 96 dpi.
int main(int argc, char **argv)
{
    // Returns the benchmark run's exit status.
    return runOffscreenBenchmarks(argc, argv);
}
