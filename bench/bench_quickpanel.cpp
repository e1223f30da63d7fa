// The quick panel on a private Xvfb display with openbox, driven by XTest as a user would:
// hot key to a panel that has the keyboard and its rows drawn, a keystroke to rows
// updated, and Return to the text arriving in another program's window. Each benchmark
// reports the median and the 95th percentile of its samples in milliseconds.
#include "BenchSupport.h"
#include "LibraryFiles.h"
#include "X11Benchmarks.h"
#include "base/SecureRandom.h"
#include "capture/AutoPaste.h"
#include "capture/CaptureController.h"
#include "clips/ContentHash.h"
#include "platform/QtClipboard.h"
#include "platform/UrlOpener.h"
#include "platform/X11Compositor.h"
#include "platform/X11FrontWindow.h"
#include "platform/X11KeyGrabber.h"
#include "platform/X11PasteKeyboard.h"
#include "platform/X11WindowActivator.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"
#include "store/LibraryStore.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/quickpanel/QuickPanelController.h"
#include "ui/quickpanel/model/QuickPanelModel.h"
#include "x11/HelperProcess.h"
#include "x11/XTestKeyboard.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QListView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <X11/keysym.h>
#include <random>

namespace {

// Every clip's text is made of these eighteen words and a number; among the words, only deploy and
// design begin with de.
const QStringList vocabulary = {
    u"river"_qs,  u"bridge"_qs, u"meeting"_qs, u"invoice"_qs, u"deploy"_qs, u"garden"_qs,
    u"recipe"_qs, u"travel"_qs, u"budget"_qs,  u"server"_qs,  u"notes"_qs,  u"design"_qs,
    u"kernel"_qs, u"market"_qs, u"health"_qs,  u"school"_qs,  u"letter"_qs, u"planet"_qs,
};

// Snippets and pages over two years, some shelved.
Clip panelClip(std::mt19937 &random, int index, int, const QDateTime &now)
{
    QStringList words;
    // About three clips in ten are long pages of 140 words; the rest have two to seven words. The
    // text ends with the index, as in "#42", so no two texts are the same.
    const int count = random() % 10 >= 7 ? 140 : 2 + int(random() % 6);
    for (int word = 0; word < count; ++word)
        words.append(vocabulary[random() % vocabulary.size()]);
    const QString text = words.join(u' ') + u" #%1"_qs.arg(index);
    // Each clip is dated a whole number of seconds, drawn from the generator, up to two years
    // before now.
    Clip clip{.id = SecureRandom::uuid(),
              .createdAt = now.addSecs(-qint64(random() % (2 * 365 * 24 * 3600))),
              .kind = ClipKind::Text,
              .text = text,
              .contentHash = ContentHash::ofText(text),
              .aiState = AIState::Done};
    // Two draws in three shelve the clip in one of nine collections; the rest stay unshelved.
    if (random() % 3 != 0)
        clip.collection = Collection(random() % 9);
    return clip;
}

QString libraryOf(int clipCount)
{
    // Static, so one LibraryFiles serves every call for the whole process.
    static LibraryFiles files(panelClip);
    return files.of(clipCount);
}

class NoOpener final : public UrlOpener
{
protected:
    // Opening a link does nothing and reports failure.
    bool launch(const QUrl &) override { return false; }
};

// Notes when the list last painted.
class PaintWatch : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every event go on to the viewport; the filter only counts paints.
        return false;
    }
    int paints = 0;
};

// The application around the panel: the library of the size, the platform's real pieces and
// a helper program's window as the window the user works in.
struct PanelBench
{
    // The order matters: the store opens before capture starts on it, the controller is built from
    // members that already exist and is then installed, and the paint watch can go on the list's
    // viewport only once the panel exists. Last, it waits for the helper to print its window and
    // for that window to hold the keyboard, so each benchmark starts with the user's window in
    // front.
    explicit PanelBench(int clipCount)
        : store(LibraryStore::openFile(libraryOf(clipCount), folder.filePath(u"images"_qs)))
        , settings(folder.filePath(u"settings.ini"_qs), QSettings::IniFormat)
    {
        settings.setValue(CaptureController::introSeenKey, true);
        // The empty callback drops every CopyEvent that capture reports.
        capture.start(*store, [](const CopyEvent &) {});
        controller = std::make_unique<QuickPanelController>(QuickPanelController::Services{
            .store = *store,
            .deleteClip = [this](const Clip &clip) { store->deleteClip(clip.id); },
            .capture = capture,
            .autoPaste = autoPaste,
            .frontWindow = frontWindow,
            .activator = activator,
            .grabber = grabber,
            .opener = opener,
            .settings = settings,
            .kit = kit,
            .clock = SystemClock::shared(),
            .pressTime = [this] { return grabber.lastPressTime(); },
            .compositing = [this] { return x11CompositorRunning(x11); },
        });
        controller->install();
        waitFor([this] { return panel() != nullptr; });
        panel()->list()->viewport()->installEventFilter(&watch);
        target = helper.waitForLine(u"window"_qs).toUInt();
        waitFor([this] { return activator.hasKeyboard(target); });
    }

    QuickPanelView *panel() const { return controller->panel(); }

    bool panelReady() const
    {
        const QuickPanelModel *model = controller->panelModel();
        // A null model counts as not ready, as does a model that has not loaded or still has a
        // query pending.
        return controller->panelIsActive() && model && model->isLoaded() && !model->isPending();
    }

    // Hot key to a panel with the keyboard whose rows have painted since its list arrived.
    bool open()
    {
        // Taking the count before the hot key means only a paint after it satisfies open.
        const int before = watch.paints;
        hands.tap({XK_Super_L, XK_Shift_L, XK_v});
        if (!waitFor([this] { return panelReady(); }))
            return false;
        return rowsPaintedSince(before);
    }

    bool rowsPaintedSince(int paints)
    {
        // Any later paint of the viewport counts, whatever it drew.
        return waitFor([&] { return watch.paints > paints; });
    }

    void close()
    {
        // Waits for the helper's window to get the keyboard back, so the next open starts from the
        // user's window as the first one did.
        controller->hide();
        waitFor([this] { return activator.hasKeyboard(target); });
    }

    QTemporaryDir folder;
    std::unique_ptr<LibraryStore> store;
    QSettings settings;
    // Declared before the X11 pieces that take it, since members are built in declaration order.
    X11Connection x11 = *X11Connection::ofApplication();
    X11FrontWindow frontWindow{x11};
    X11PasteKeyboard keyboard{x11};
    X11WindowActivator activator{x11};
    X11KeyGrabber grabber;
    QtClipboard clipboard;
    CaptureController capture{clipboard, settings, [] { return std::nullopt; }, {}};
    AutoPaste autoPaste{clipboard, keyboard, activator};
    NoOpener opener;
    NoApplications applications;
    SourceName names{&applications};
    DisplayContext display{names,
                           {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()},
                           u"/home/ada"_qs};
    KitImages images{folder.filePath(u"images"_qs), folder.filePath(u"cache"_qs), applications};
    KitContext kit{display, SystemClock::shared(), images};
    std::unique_ptr<QuickPanelController> controller;
    // The window the text is pasted into; its "window" line gives the id the benchmarks wait on,
    // and its latest "text" line shows what arrived.
    HelperProcess helper{QStringLiteral(QUILLMOOR_TEST_WINDOW), {"--title", "PasteTarget"}};
    quint32 target = 0;
    XTestKeyboard hands;
    PaintWatch watch;
};

void BM_HotKeyToPanel(benchmark::State &state)
{
    PanelBench bench(int(state.range(0)));
    bench.open(); // warm: the panel is built and the library's pages are cached
    bench.close();
    std::vector<double> samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!bench.open()) {
            state.SkipWithError("the panel did not open");
            return;
        }
        // With manual time, only this span becomes the iteration's time, so closing the panel
        // after it is not counted.
        const double spent = millisecondsSince(timer);
        state.SetIterationTime(spent / 1000);
        samples.push_back(spent);
        bench.close();
    }
    reportMilliseconds(state, samples);
}

void BM_KeystrokeToRows(benchmark::State &state)
{
    PanelBench bench(int(state.range(0)));
    if (!bench.open()) {
        state.SkipWithError("the panel did not open");
        return;
    }
    // "de" lists deploy and design clips, "des" design alone: every keystroke changes rows.
    bench.hands.tap({XK_d});
    bench.hands.tap({XK_e});
    // Reaches the query "de" before the loop, so the first timed keystroke starts from a known
    // state.
    waitFor(
        [&] { return bench.panelReady() && bench.controller->panelModel()->query() == u"de"_qs; });
    std::vector<double> samples;
    bool typed = false;
    for (auto _ : state) {
        // Alternates between s and Backspace: iteration 1 types s to go from de to des, iteration
        // 2 deletes it to go back, and after forty iterations the query is de again.
        const QString expected = typed ? u"de"_qs : u"des"_qs;
        const int paints = bench.watch.paints;
        QElapsedTimer timer;
        timer.start();
        bench.hands.tap({typed ? quint32(XK_BackSpace) : quint32(XK_s)});
        const bool updated = waitFor([&] {
            return bench.controller->panelModel()->query() == expected && bench.panelReady();
        });
        // The query must match and the model settle, and then the rows must paint; if either
        // fails, the run is skipped.
        if (!updated || !bench.rowsPaintedSince(paints)) {
            state.SkipWithError("the rows were not updated");
            return;
        }
        const double spent = millisecondsSince(timer);
        state.SetIterationTime(spent / 1000);
        samples.push_back(spent);
        typed = !typed;
    }
    reportMilliseconds(state, samples);
    // Closes the panel after the samples are reported.
    bench.close();
}

void BM_ReturnToText(benchmark::State &state)
{
    PanelBench bench(int(state.range(0)));
    std::vector<double> samples;
    for (auto _ : state) {
        if (!bench.open()) {
            state.SkipWithError("the panel did not open");
            return;
        }
        // The selected clip's text is what Return should paste. The helper's latest text is taken
        // before the key, so an earlier arrival is not mistaken for this one.
        const QString text = bench.controller->panelModel()->selectedClip()->text;
        const QString before = bench.helper.latest(u"text"_qs);
        QElapsedTimer timer;
        timer.start();
        bench.hands.tap({XK_Return});
        const bool arrived = waitFor([&] {
            const QString now = bench.helper.latest(u"text"_qs);
            // The text has to change and end with the clip's text; endsWith rather than equality
            // lets the text follow whatever the helper's window already holds.
            return now != before && now.endsWith(text);
        });
        if (!arrived) {
            state.SkipWithError("the text did not arrive");
            return;
        }
        const double spent = millisecondsSince(timer);
        state.SetIterationTime(spent / 1000);
        samples.push_back(spent);
        // Outside the timed span, waits for the helper's window to hold the keyboard again before
        // the next open.
        waitFor([&] { return bench.activator.hasKeyboard(bench.target); });
    }
    reportMilliseconds(state, samples);
}

// Twenty opens of a 10,000-clip library, each timed by hand; the open and close before the loop
// are not counted.
BENCHMARK(BM_HotKeyToPanel)
    ->Arg(10'000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The same keystrokes over 10,000 and 100,000 clips show how updating rows grows with the library;
// forty iterations give twenty steps each way.
BENCHMARK(BM_KeystrokeToRows)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReturnToText)
    ->Arg(10'000)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Leaves setting up the display and running the benchmarks to runX11Benchmarks, with the
    // windows managed.
    return runX11Benchmarks(argc, argv, WindowManaged::Yes);
}
