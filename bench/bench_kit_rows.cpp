#include "present/ClipDisplay.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"
#include "ui/clipkit/ClipRow.h"
#include "ui/kit/ShapedText.h"
#include "ui/kit/ThemeAppearance.h"

#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

const QDateTime now(QDate(2025, 3, 12), QTime(12, 0), QTimeZone::utc());

Clip clipAt(int index, ClipKind kind, const QString &text)
{
    Clip clip;
    clip.id = QUuid::createUuid();
    clip.createdAt = now.addSecs(-index * 2 * 3600);
    clip.kind = kind;
    clip.text = text;
    clip.aiState = AIState::Done;
    clip.sourceApp = QStringLiteral("org.gnome.TextEditor");
    return clip;
}

// A list as the library shows it: links with titles and reading values, code, commands,
// notes, colours, secrets, files, clips being sorted, agent runs, and a pasted log line
// far longer than a row.
QList<Clip> mixedClips()
{
    const QString log = QStringLiteral("ERROR worker=17 retry=3 ").repeated(20'000);
    QList<Clip> clips;
    for (int index = 0; index < 200; ++index) {
        Clip clip;
        switch (index % 10) {
        case 0:
            clip = clipAt(index, ClipKind::Url, "https://example.com/paper/index-cards");
            clip.title = QStringLiteral("Why paper index cards still beat every notes app");
            clip.collection = Collection::Read;
            clip.readingMinutes = 7;
            clip.readingValue = 4;
            break;
        case 1:
            clip = clipAt(index, ClipKind::Code,
                          "const total = items.reduce((sum, item) => sum + item.price, 0); "
                          "// Sum of \"prices\"\nreturn total;");
            clip.collection = Collection::Code;
            clip.title = QStringLiteral("Total of the prices");
            break;
        case 2:
            clip = clipAt(index, ClipKind::Command, "git log --oneline --graph | head -n 40");
            clip.pinned = true;
            break;
        case 3:
            clip = clipAt(index, ClipKind::Markdown, "# Plan\n- **Buy** milk\n- call Bob");
            clip.collection = Collection::Ideas;
            break;
        case 4:
            clip = clipAt(index, ClipKind::Color, "rgba(255, 128, 0, 0.5)");
            break;
        case 5:
            clip = clipAt(index, ClipKind::Text, "correct horse battery staple");
            clip.sensitive = SensitiveReason::PasswordLike;
            break;
        case 6:
            clip = clipAt(index, ClipKind::File, "/home/ada/Documents/report.pdf");
            break;
        case 7:
            clip = clipAt(index, ClipKind::Text, "Meet at the station at half past nine.");
            clip.aiState = AIState::Pending;
            break;
        case 8:
            clip = clipAt(index, ClipKind::Command, "npm run build && npm test");
            clip.origin = ClipOrigin::Agent;
            clip.agentClient = QStringLiteral("cli");
            clip.expiresAt = now.addDays(2);
            break;
        default:
            clip = clipAt(index, ClipKind::Text, log);
            clip.collection = Collection::Reference;
            clip.copyCount = 3;
            break;
        }
        clips.append(clip);
    }
    return clips;
}

// One frame of 200 rows, each building its display strings for the moment, as a list
// repaint does. Arguments: the pixel ratio, and whether the shaped texts of the previous
// frame are still at hand (a repaint while scrolling or pulsing) or not (a first paint).
void BM_ClipRowFrame(benchmark::State &state)
{
    const qreal ratio = qreal(state.range(0));
    const bool warm = state.range(1) != 0;
    const SourceName names;
    const DisplayContext context{
        names,
        {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()},
        QStringLiteral("/home/ada")};
    const QList<Clip> clips = mixedClips();
    const QPalette palette = ThemeAppearance::palette(Appearance::Light);
    // The list's ground, which it hands its rows.
    const QColor ground = palette.color(QPalette::Base);
    const ThumbSources sources{
        [](const QUrl &) { return std::optional<QImage>(); },
        [](const std::optional<QString> &) { return std::optional<QIcon>(); }};
    // A window's worth of rows; the 200 rows take turns in it.
    constexpr int visibleRows = 16;
    constexpr int height = ClipRow::height(ClipRow::Style::Library);
    const QSize size(480, height * visibleRows);
    QImage frame(size * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    ShapedText::clear();
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            ShapedText::clear();
            state.ResumeTiming();
        }
        frame.fill(ground);
        QPainter painter(&frame);
        for (qsizetype row = 0; row < clips.size(); ++row) {
            const ClipDisplay display(clips[row], now, context);
            const ClipRow::Pictures pictures{ThumbContent::choose(clips[row], sources), {}, {}, {}};
            const QRectF bounds(10, (row % visibleRows) * height, size.width() - 20, height);
            ClipRow::paint(painter, bounds, display, pictures, palette, {.ground = ground});
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * clips.size());
}
BENCHMARK(BM_ClipRowFrame)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"ratio", "warm"})
    ->Unit(benchmark::kMillisecond);

} // namespace
