/*
 * Checks that every place that draws a clip's text draws "a -> b => c" one glyph per character, so
 * the font never joins the arrow characters. Each place paints into a RecordingDevice, whose
 * TextRecorder keeps the text and font of every text item and draws nothing. drawnAsTyped then
 * lays out each recorded piece that holds an arrow character, and compares the glyphs it shapes
 * with those the face maps one character at a time. The places are closures over one shared
 * InspectorDesk: rows, cards, inspectors and the quick panel's search field.
 */
#include "InspectorFixture.h"
#include "present/ClipDisplay.h"
#include "ui/cards/ClipCard.h"
#include "ui/clipkit/ClipRow.h"
#include "ui/kit/BreathingTicker.h"
#include "ui/quickpanel/QuickPanelView.h"

#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The '-', '=' and '>' pairs are the characters a face could join, so any join shows in the glyph
// check.
const QString arrows = QStringLiteral("a -> b => c");

// Keeps each text a painter is asked to draw, with its font, and draws nothing.
class TextRecorder : public QPaintEngine
{
public:
    // Every feature is claimed, and every drawing call but text is dropped.
    TextRecorder()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override
    {}
    // A place's text may come in several items; the test joins them before it looks for the
    // arrows.
    void drawTextItem(const QPointF &, const QTextItem &item) override
    {
        texts.append({item.text(), item.font()});
    }
    // User marks the engine as none of Qt's own kinds.
    Type type() const override { return QPaintEngine::User; }

    QList<std::pair<QString, QFont>> texts;
};

class RecordingDevice : public QPaintDevice
{
public:
    // engine is mutable because paintEngine is const but must return a non-const engine.
    QPaintEngine *paintEngine() const override { return &engine; }
    mutable TextRecorder engine;

protected:
    // A fixed 1000 by 4000 page at 96 dpi and ratio 1; any metric not listed reads 1000.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 1000;
        case PdmHeight:
            return 4000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Ratio 1 multiplied by the scale QPaintDevice uses for this metric.
            return int(devicePixelRatioFScale());
        default:
            return 1000;
        }
    }
};

// The glyphs the font draws for the text, and those its character map gives one by one: they
// differ where the face joined characters into a ligature or an arrow.
testing::AssertionResult drawnAsTyped(const QString &text, const QFont &font)
{
    // Lays the text out as one line, so glyphRuns covers all of it after shaping.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> drawn;
    QRawFont face;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        drawn += run.glyphIndexes();
        // The face of the last run is the one used for the character map below.
        face = run.rawFont();
    }
    // Equal lists mean one glyph per character, each the face's own; a ligature shortens drawn or
    // changes an index.
    const QList<quint32> typed = face.glyphIndexesForString(text);
    if (drawn == typed)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "\"" << text.toStdString() << "\" in " << font.family().toStdString() << " draws "
           << drawn.size() << " glyphs for " << typed.size() << " characters, not its own";
}

// A finished clip with a fresh id, dated one day before testNow; it has no title unless one is
// given.
Clip arrowClip(ClipKind kind, const QString &text, std::optional<QString> title = std::nullopt)
{
    Clip clip;
    clip.id = QUuid::createUuid();
    clip.createdAt = testNow().addDays(-1);
    clip.kind = kind;
    clip.text = text;
    clip.title = std::move(title);
    clip.aiState = AIState::Done;
    return clip;
}

TEST(AsTypedTest, EveryPlaceThatDrawsAClipsTextDrawsItsCharactersAsTheyAre)
{
    InspectorDesk desk;
    // A ticker on the desk's clock, handed to each card.
    BreathingTicker still{desk.clock};
    // Each helper returns a painter closure, so a place is only built when its device is ready;
    // rows default to a Command clip.
    const auto row = [&desk](ClipRow::Style style, ClipKind kind = ClipKind::Command) {
        return [&desk, style, kind](QPainter &painter) {
            const Clip clip = arrowClip(kind, arrows);
            ClipRow::paint(painter, QRectF(0, 0, 420, ClipRow::height(style)),
                           ClipDisplay(clip, testNow(), desk.display), {}, QPalette(),
                           {.style = style});
        };
    };
    // Each call builds a new card, at least 240 by 240, and renders it through the recording
    // painter.
    const auto card = [&desk, &still](Clip clip) {
        return [&desk, &still, clip](QPainter &painter) {
            ClipCard made(desk.context, desk.imagesFolder, nullptr, &still);
            made.setClip(clip);
            made.resize(made.sizeHint().expandedTo(QSize(240, 240)));
            made.render(&painter);
        };
    };
    const auto inspector = [&desk](Clip clip, bool compact = false) {
        return [&desk, clip, compact](QPainter &painter) {
            desk.inspect(clip, {.compact = compact})->render(&painter);
        };
    };
    // Only the search field is rendered, after the arrows are typed into it.
    const auto quickPanelField = [&desk](QPainter &painter) {
        QuickPanelView panel(desk.context);
        panel.resize(QuickPanelView::panelSize);
        panel.searchField()->setText(arrows);
        panel.searchField()->render(&painter);
    };
    // The Markdown cases put the arrows in a list item, and the title case puts them in the title
    // over a one-word body, so each of the inspector's text paths draws them.
    const QList<std::pair<const char *, std::function<void(QPainter &)>>> places{
        {"a library row", row(ClipRow::Style::Library)},
        {"a library row of text", row(ClipRow::Style::Library, ClipKind::Text)},
        {"a quick panel row", row(ClipRow::Style::Panel)},
        {"a tray panel row", row(ClipRow::Style::CompactPanel)},
        {"a text card", card(arrowClip(ClipKind::Text, arrows))},
        {"a command card", card(arrowClip(ClipKind::Command, arrows))},
        {"a code card", card(arrowClip(ClipKind::Code, arrows))},
        {"a Markdown card", card(arrowClip(ClipKind::Markdown, u"# Plan\n- "_qs + arrows))},
        {"the inspector's headline", inspector(arrowClip(ClipKind::Text, arrows))},
        {"the quick panel's inspector", inspector(arrowClip(ClipKind::Text, arrows), true)},
        {"the inspector's text box", inspector(arrowClip(ClipKind::Text, arrows, u"Arrows"_qs))},
        {"the inspector's Markdown block",
         inspector(arrowClip(ClipKind::Markdown, u"Plan\n- "_qs + arrows))},
        {"the inspector's code", inspector(arrowClip(ClipKind::Code, arrows))},
        {"the inspector's title",
         inspector(arrowClip(ClipKind::Text, u"Plan\n"_qs, u"Plan "_qs + arrows))},
        {"the quick panel's search field", quickPanelField},
    };
    for (const auto &[name, draw] : places) {
        // A new device for each place, so no place's texts count for another.
        RecordingDevice device;
        {
            QPainter painter(&device);
            draw(painter);
        }
        // A row's code may hold a zero-width non-joiner between the characters already.
        QString drawn;
        for (const auto &[text, font] : std::as_const(device.engine.texts)) {
            drawn += text;
            // Only pieces that hold a character able to join are checked glyph by glyph.
            if (text.contains(u'-') || text.contains(u'=') || text.contains(u'>'))
                EXPECT_TRUE(drawnAsTyped(text, font)) << name;
        }
        // Joined, and with any zero-width non-joiner removed, the pieces must still hold the
        // arrows whole.
        EXPECT_TRUE(drawn.remove(QChar(0x200C)).contains(arrows)) << name << " drew no arrows";
    }
}

} // namespace
