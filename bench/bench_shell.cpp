// The quillmoor program itself on a private Xvfb display beside tray_host (an XEmbed tray),
// over a library of 10,000 text clips: launch to icon docked, memory once idle, a click on
// the icon to the panel painted, and a later launch's link to its routing in the running
// copy. Each benchmark reports the median and the 95th percentile in milliseconds.
#include "BenchSupport.h"
#include "X11Benchmarks.h"
#include "base/SecureRandom.h"
#include "clips/ContentHash.h"
#include "e2e/Quillmoor.h"
#include "platform/X11Connection.h"
#include "store/ClipTable.h"
#include "store/LibraryMigrations.h"
#include "x11/HelperProcess.h"
#include "x11/ProgramPopup.h"
#include "x11/XTestPointer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The number of clips seeded by home(). Each clip is made 60 seconds before the one above it, so
// the oldest, index 9,999, is 599,940 seconds (about 6.9 days) older than the newest.
constexpr int clipCount = 10'000;

// A predicate that never holds makes waitFor run to its timeout, so the call lasts ms
// milliseconds.
void pause(int ms)
{
    waitFor([] { return false; }, ms);
}

// A home whose library holds the clips and whose welcome is done, made once.
QuillmoorHome &home()
{
    // Static, so every benchmark in the run shares one seeded home and the 10,000 inserts happen
    // at most once.
    static QuillmoorHome made;
    static bool filled = false;
    if (filled)
        return made;
    // Set before seeding, so any later call returns the same home at once.
    filled = true;
    const QString library = made.path(QStringLiteral("home/.local/share/Clip"));
    QDir().mkpath(library);
    // The file is opened and migrated directly, before any launch, so the program finds a full
    // library on its first start.
    const auto database = Database::openFile(library + QStringLiteral("/library.sqlite"));
    database->migrate(libraryMigrations());
    // Read once, so all creation times are measured from the same instant: now, now-60 s, now-120
    // s and so on.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // All 10,000 inserts run inside this one write call.
    database->write([&](Connection &db) {
        for (int index = 0; index < clipCount; ++index) {
            const QString text =
                QStringLiteral("note %1 about the garden and the river").arg(index);
            const Clip clip{.id = SecureRandom::uuid(),
                            .createdAt = now.addSecs(-index * 60),
                            .kind = ClipKind::Text,
                            .text = text,
                            .contentHash = ContentHash::ofText(text),
                            .aiState = AIState::Done};
            ClipTable::insert(db, ClipRecord{clip, false, std::nullopt});
        }
    });
    const QString config = made.path(QStringLiteral("home/.config/Quillmoor"));
    QDir().mkpath(config);
    // The two flags are written as true before any launch. If the file does not open, nothing is
    // written and nothing reports it.
    QFile settings(config + QStringLiteral("/Quillmoor.conf"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[General]\nonboardingDone=true\ncaptureIntroSeen=true\n");
    return made;
}

// A docked icon as the tray reports it: its window id and its position.
struct Docked
{
    xcb_window_t window = 0;
    QPoint at;
};

// Waits for a new "docked" line of the tray.
std::optional<Docked> nextDock(HelperProcess &tray, const QString &before)
{
    // Comparing against the line seen before means a dock left over from an earlier launch is
    // never taken for a new one. A timeout gives nullopt.
    if (!waitFor([&] { return tray.latest(QStringLiteral("docked")) != before; }))
        return std::nullopt;
    // The line must hold exactly three space-separated fields: window, x and y. For example,
    // "4194307 10 20" gives window 4194307 at (10, 20). Any other field count gives nullopt.
    const QStringList parts = tray.latest(QStringLiteral("docked")).split(u' ');
    if (parts.size() != 3)
        return std::nullopt;
    return Docked{parts[0].toUInt(), QPoint(parts[1].toInt(), parts[2].toInt())};
}

std::optional<ProgramPopup> panel(const X11Connection &x11)
{
    return ProgramPopup::find(x11, "quillmoor");
}

// One pixel of a window's contents on the screen; 0 when it cannot be read.
quint32 pixel(const X11Connection &x11, xcb_window_t window, QPoint at)
{
    // Asks for a 1×1 Z-pixmap image at the window-relative point, with all planes. A null reply or
    // one shorter than 4 bytes leaves value at 0.
    xcb_connection_t *c = x11.raw();
    xcb_get_image_reply_t *image =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(at.x()),
                                          int16_t(at.y()), 1, 1, ~0u),
                            nullptr);
    quint32 value = 0;
    if (image && xcb_get_image_data_length(image) >= 4)
        std::memcpy(&value, xcb_get_image_data(image), 4);
    // The reply is malloc'd by XCB, so free releases it, including when it is null.
    std::free(image);
    // Keeps the low 24 bits only. A pixel read as 0xff336699 compares as 0x336699, so the top byte
    // never matters.
    return value & 0xffffff;
}

// The panel's lower left corner is drawn in its ground colour: painted once it shows it.
QPoint groundPoint(int height)
{
    // Two pixels in from the left and bottom edges: a 400-pixel-high panel gives (2, 398).
    return {2, height - 2};
}

// The process's PSS in KiB, or -1 when the file won't open or has no Pss line. "Pss:   123456 kB"
// becomes "123456 kB" after trimming and yields 123456.
int pssKiB(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : rollup.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toInt();
    return -1;
}

void stop(RunningQuillmoor &app)
{
    app.process->terminate();
    // Waits up to 10 s after the polite request. Only then is the process killed, and the second
    // wait uses QProcess's default timeout.
    if (!app.process->waitForFinished(10'000)) {
        app.process->kill();
        app.process->waitForFinished();
    }
}

// Launch to docked icon, timed from just before start(). The 5 s idle pause, the PSS read and the
// shutdown come after the sample is taken, so they stay out of the manual time.
void BM_ExecToIconDocked(benchmark::State &state)
{
    HelperProcess tray(QStringLiteral(QUILLMOOR_TRAY_HOST), {});
    if (tray.waitForLine(QStringLiteral("ready"), 5000).isEmpty()) {
        state.SkipWithError("the tray did not start");
        return;
    }
    QuillmoorHome &place = home();
    std::vector<double> samples;
    double pss = 0;
    for (auto _ : state) {
        // Read before launching, so nextDock waits for this launch's line and not the previous
        // iteration's.
        const QString before = tray.latest(QStringLiteral("docked"));
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<RunningQuillmoor> app = place.start({});
        if (!nextDock(tray, before)) {
            state.SkipWithError(qPrintable(u"the icon did not dock: "_qs + app->readLog()));
            stop(*app);
            return;
        }
        const double spent = millisecondsSince(timer);
        // Manual time is given in seconds, hence the division of milliseconds by 1000.
        state.SetIterationTime(spent / 1000);
        samples.push_back(spent);
        // Idle: start-up's work is done and nothing is asked of the program.
        pause(5000);
        // KiB to MiB, keeping the largest over all iterations: 51,200 KiB gives 50. A failed read
        // (-1) can't raise the maximum, which starts at 0.
        pss = std::max(pss, double(pssKiB(app->process->processId())) / 1024);
        stop(*app);
    }
    reportMilliseconds(state, samples);
    state.counters["pss_idle_mb"] = pss;
}

// One launch serves every iteration. A warm-up click records the colour of the settled panel. Each
// timed click then lasts until the panel exists and that pixel shows the recorded colour.
void BM_ClickToPanelPainted(benchmark::State &state)
{
    const std::optional<X11Connection> x11 = X11Connection::ofApplication();
    HelperProcess tray(QStringLiteral(QUILLMOOR_TRAY_HOST), {});
    if (!x11 || tray.waitForLine(QStringLiteral("ready"), 5000).isEmpty()) {
        state.SkipWithError("the tray did not start");
        return;
    }
    std::unique_ptr<RunningQuillmoor> app = home().start({});
    // An empty "before" lets the first docked line count, since the tray has just started.
    const std::optional<Docked> icon = nextDock(tray, QString());
    if (!icon) {
        state.SkipWithError("the icon did not dock");
        stop(*app);
        return;
    }
    // The click lands 12 pixels right of and below the icon's reported corner.
    const QPoint target = icon->at + QPoint(12, 12);
    const QPoint away(900, 700);
    pause(3000);
    // Warm: the ground colour as the settled panel shows it.
    XTestPointer::click(*x11, target);
    std::optional<ProgramPopup> shown;
    // The lambda assigns shown, so the found popup is kept for the reads below.
    waitFor([&] { return (shown = panel(*x11)).has_value(); });
    if (!shown) {
        state.SkipWithError(qPrintable(u"the panel did not open: "_qs + app->readLog()));
        stop(*app);
        return;
    }
    pause(1000);
    const quint32 ground = pixel(*x11, shown->window, groundPoint(shown->geometry.height()));
    XTestPointer::click(*x11, away);
    // The loop must start with the panel closed, so that each timed click opens it afresh.
    waitFor([&] { return !panel(*x11); });
    std::vector<double> samples;
    for (auto _ : state) {
        // Lets the previous close settle before the next timed click.
        pause(400);
        QElapsedTimer timer;
        timer.start();
        XTestPointer::click(*x11, target);
        const bool painted = waitFor([&] {
            shown = panel(*x11);
            return shown &&
                   pixel(*x11, shown->window, groundPoint(shown->geometry.height())) == ground;
        });
        const double spent = millisecondsSince(timer);
        if (!painted) {
            state.SkipWithError("the panel was not painted");
            // Breaking, not returning, still lets the program be stopped and the samples gathered
            // so far be reported.
            break;
        }
        state.SetIterationTime(spent / 1000);
        samples.push_back(spent);
        XTestPointer::click(*x11, away);
        waitFor([&] { return !panel(*x11); });
    }
    stop(*app);
    reportMilliseconds(state, samples);
}

// One listening copy stays up. Each iteration launches a second copy with a link and times until
// the first copy's log gains one more "routed" line.
void BM_SecondLaunchToRouted(benchmark::State &state)
{
    QuillmoorHome &place = home();
    std::unique_ptr<RunningQuillmoor> first = place.start({});
    if (!place.waitUntilListening()) {
        state.SkipWithError("the first copy does not listen");
        stop(*first);
        return;
    }
    pause(3000);
    const QString routed = QStringLiteral("install request is no longer pending");
    std::vector<double> samples;
    int index = 0;
    for (auto _ : state) {
        // Counting before the launch means lines from earlier iterations can't satisfy the wait.
        const qsizetype before = first->readLog().count(routed);
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<RunningQuillmoor> second =
            place.start({QStringLiteral("quillmoor://install?id=bench%1").arg(++index)});
        const bool arrived = waitFor([&] { return first->readLog().count(routed) > before; });
        const double spent = millisecondsSince(timer);
        // Runs after the sample is taken, so a lingering second copy doesn't overlap the next
        // iteration. Its result is ignored.
        second->process->waitForFinished(10'000);
        if (!arrived) {
            state.SkipWithError("the link was not routed");
            break;
        }
        state.SetIterationTime(spent / 1000);
        samples.push_back(spent);
    }
    stop(*first);
    reportMilliseconds(state, samples);
}

// A fixed iteration count with manual time: only the spans passed to SetIterationTime are counted.
BENCHMARK(BM_ExecToIconDocked)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickToPanelPainted)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondLaunchToRouted)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runX11Benchmarks(argc, argv);
}
