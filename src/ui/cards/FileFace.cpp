/*
 * Builds and paints the card for copied files. record() takes the first non-empty line of the clip
 * text as the path, and builds the title, an optional text detail and a "Copy as file" foot.
 * paint() draws the icon for that path's type at the top left, with the title and detail to its
 * right, centred on the icon, and then the foot. height() uses only the icon row and the foot, so
 * the text column never makes the card taller.
 */
#include "ui/cards/FileFace.h"

#include "present/ClipDisplay.h"
#include "present/TextHelpers.h"
#include "ui/cards/FaceFrame.h"
#include "ui/kit/FileGlyph.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QPainter>

#include <algorithm>

namespace FileFace {

namespace {

constexpr qreal rowTop = 4;
constexpr qreal iconGap = 12;
constexpr qreal lineSpacing = 2;

QString tr(const char *text)
{
    return QCoreApplication::translate("FileFace", text);
}

constexpr qsizetype iconCacheLimit = 256;

// Icons by file type, looked up once: repainting a grid must not ask the theme each time.
QIcon iconOf(const QString &path)
{
    static QHash<QString, QIcon> icons;
    const QFileInfo info(path);
    const QString key = info.suffix().isEmpty() ? info.fileName() : info.suffix().toLower();
    auto found = icons.constFind(key);
    if (found == icons.constEnd()) {
        if (icons.size() >= iconCacheLimit)
            icons.clear();
        found = icons.insert(key, FileGlyph::iconFor(path, QApplication::style()));
    }
    return *found;
}

qreal columnHeight(const Record &record, qreal width)
{
    // The detail and its spacing count only when a detail exists, which matches the condition
    // paint uses to draw it.
    const qreal detail = record.detail.isEmpty() ? 0 : lineSpacing + record.detail.height(width);
    return record.title.height(width) + detail;
}

} // namespace

QString firstPath(const QString &text)
{
    for (const QString &line : splitLines(text, Qt::SkipEmptyParts))
        return line;
    return {};
}

Record record(const FaceInput &input)
{
    const ClipDisplay strings = input.strings();
    Record record;
    record.path = firstPath(input.clip.text);
    record.title = CardText(strings.title, CardFont::cardTitle(), Theme::ink).highlight(input.word);
    if (strings.detail.type == ClipDisplay::Detail::Type::Text)
        record.detail = CardText(strings.detail.text, CardFont::meta(), Theme::ink2);
    // Every host of the cards only copies: its verbs read "Copy" where a pasting host's
    // read "Paste", and so does this line.
    record.foot = CardFoot::of(input.tab, strings.source,
                               CardText(tr("Copy as file"), CardFont::meta(), Theme::ink2));
    return record;
}

void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    const QRectF inner = FaceFrame::inner(rect);
    const QRectF icon(inner.left(), inner.top() + rowTop, FileGlyph::side, FileGlyph::side);
    iconOf(record.path).paint(&painter, icon.toRect());
    const qreal x = icon.right() + iconGap;
    const qreal width = std::max(0.0, inner.right() - x);
    // The text column is centred on the icon's centre: a 20-high column beside an icon centred at
    // y 30 starts at y 20.
    qreal y = icon.center().y() - columnHeight(record, width) / 2;
    y += record.title.paint(painter, QPointF(x, y), width, theme.appearance);
    if (!record.detail.isEmpty())
        record.detail.paint(painter, QPointF(x, y + lineSpacing), width, theme.appearance);
    CardFoot::paint(painter, record.foot, inner, theme);
}

qreal height(const Record &record, qreal)
{
    return FaceFrame::height(rowTop + FileGlyph::side, record.foot);
}

} // namespace FileFace
