/*
 * Times the card faces of the library grid on the offscreen platform. It paints fifty mixed clips
 * straight through FaceRecords, then builds and renders the same fifty as ClipCard widgets. It
 * also paints one card holding a megabyte of text for each face that shows text. Clip times and
 * the painted "now" come from a fixed UTC moment, so the ages drawCard sees are the same on every
 * run.
 */
#include "BenchSupport.h"
#include "base/Clock.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"
#include "ui/cards/ClipCard.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceRecord.h"
#include "ui/clipkit/IndexCard.h"
#include "ui/clipkit/KitImages.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The size of one card face. The widget benchmark enlarges it by the shadow margins.
constexpr QSize cardSize{248, 188};

QDateTime benchNow()
{
    return QDateTime(QDate(2026, 3, 10), QTime(15, 0), QTimeZone::utc());
}

// index sets the age: clip 3 was made 180 seconds before benchNow. Each call gets a fresh random
// id.
Clip benchClip(ClipKind kind, const QString &text, int index)
{
    Clip clip;
    clip.id = QUuid::createUuid();
    clip.createdAt = benchNow().addSecs(-60 * index);
    clip.updatedAt = clip.createdAt;
    clip.kind = kind;
    clip.text = text;
    clip.aiState = AIState::Done;
    return clip;
}

// Function-local statics are built on first use, which happens inside a benchmark after the
// QApplication exists. Every card then shares them.
const SourceName &names()
{
    static const SourceName made;
    return made;
}

const DisplayContext &display()
{
    static const DisplayContext made{names(), DisplayCalendar{}, QStringLiteral("/home/ada")};
    return made;
}

// One card from nothing: its record made, its text laid out and the face painted.
void drawCard(QPainter &painter, const Clip &clip)
{
    const FaceInput input(clip, benchNow(), CardTab::none(), QStringLiteral("words"), display(),
                          {});
    // Each call makes the record and paints it, so every card is timed from its clip onward.
    const FaceRecord record = FaceRecords::of(input);
    FaceRecords::paint(painter, record, QRectF(QPointF(0, 0), cardSize), FaceTheme{});
}

QList<Clip> mixedClips()
{
    const QStringList texts{
        QStringLiteral("Card %1 with some words to wrap across lines and words again"),
        QStringLiteral("# Plan %1\n- buy bread\n- cook soup\n- rest"),
        QStringLiteral("{\n  \"card\": %1,\n  \"words\": true\n}"),
        QStringLiteral("https://example.com/articles/%1"),
        QStringLiteral("#ff80%1"),
    };
    QList<Clip> clips;
    // For example, i = 14 picks text 4 with argument 4, giving "#ff804". Since 14 % 7 == 0 it is
    // marked password-like, and since 14 % 5 != 0 it gets no collection. i = 0 gets both the mark
    // and the first collection.
    for (int i = 0; i < 50; ++i) {
        const ClipKind kind = allClipKinds().at(i % allClipKinds().size());
        Clip clip = benchClip(kind, texts.at(i % texts.size()).arg(i % 10), i);
        if (i % 7 == 0)
            clip.sensitive = SensitiveReason::PasswordLike;
        if (i % 5 == 0)
            clip.collection = allCollections().at(i % allCollections().size());
        clips.append(clip);
    }
    return clips;
}

// A frame of the library's grid: fifty mixed cards from nothing.
void BM_FiftyMixedCards(benchmark::State &state)
{
    const QList<Clip> clips = mixedClips();
    // All fifty cards paint onto one card-sized image, on top of each other. The painter is opened
    // again in each iteration.
    QImage target(cardSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        for (const Clip &clip : clips)
            drawCard(painter, clip);
    }
}
BENCHMARK(BM_FiftyMixedCards)->Unit(benchmark::kMillisecond);

// The same frame through the card widgets a grid holds: each built, given its clip, placed
// and rendered with its frame, shadows and face.
void BM_FiftyCardWidgets(benchmark::State &state)
{
    const QList<Clip> clips = mixedClips();
    QTemporaryDir root;
    NoApplications applications;
    KitImages images(root.filePath(QStringLiteral("images")),
                     root.filePath(QStringLiteral("cache")), applications);
    const KitContext kit{display(), SystemClock::shared(), images};
    // The target is grown by the shadow margins so the widget's frame and shadows fit.
    const QSize widget = cardSize.grownBy(IndexCard::shadowMargins());
    QImage target(widget, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QList<ClipCard *> cards;
        for (const Clip &clip : clips) {
            // Cards are made and deleted inside each iteration, so construction and setClip are
            // timed along with rendering.
            auto *card = new ClipCard(kit, root.filePath(QStringLiteral("images")));
            card->setClip(clip);
            card->setCardGeometry(QRect(QPoint(0, 0), cardSize));
            cards.append(card);
        }
        for (ClipCard *card : cards)
            card->render(&target);
        qDeleteAll(cards);
    }
}
BENCHMARK(BM_FiftyCardWidgets)->Unit(benchmark::kMillisecond);

QString megabyte(bool lines)
{
    QString text;
    text.reserve(1 << 20);
    // The loop stops once the text reaches 1 << 20 UTF-16 units (1,048,576), so the last piece can
    // run slightly over. lines picks numbered lines ending in newlines; otherwise it builds
    // space-separated words on one line.
    for (int i = 0; text.size() < (1 << 20); ++i)
        text += lines ? QStringLiteral("line %1 of a long paste, with words to wrap\n").arg(i)
                      : QStringLiteral("word%1 ").arg(i);
    return text;
}

// One card of a pasted megabyte, for each face that shows text.
void BM_MegabyteCard(benchmark::State &state)
{
    struct Face
    {
        ClipKind kind;
        std::optional<Collection> shelf;
    };
    // Seven faces. range(0) picks one and range(1) picks lines (1) or one line (0), so ArgsProduct
    // yields 14 runs.
    const Face faces[] = {
        {ClipKind::Text, std::nullopt},        {ClipKind::Text, Collection::Ideas},
        {ClipKind::Text, Collection::Prompts}, {ClipKind::Email, std::nullopt},
        {ClipKind::Markdown, std::nullopt},    {ClipKind::Code, std::nullopt},
        {ClipKind::Command, std::nullopt}};
    const Face &face = faces[state.range(0)];
    // The megabyte is built once, outside the timed loop. Only drawing the card is measured.
    Clip clip = benchClip(face.kind, megabyte(state.range(1) != 0), 1);
    clip.collection = face.shelf;
    QImage target(cardSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        drawCard(painter, clip);
    }
    // The label names the kind, then " on " and the collection if there is one, then the text's
    // layout. Face 1 with lines reads as Text on Ideas, lines.
    state.SetLabel(QStringLiteral("%1%2, %3")
                       .arg(rawText(face.kind),
                            face.shelf ? QStringLiteral(" on ") + rawText(*face.shelf) : QString(),
                            state.range(1) ? QStringLiteral("lines") : QStringLiteral("one line"))
                       .toStdString());
}
BENCHMARK(BM_MegabyteCard)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Every benchmark here runs on the offscreen platform at 96 dpi, set up before any card is
    // built.
    return runOffscreenBenchmarks(argc, argv);
}
