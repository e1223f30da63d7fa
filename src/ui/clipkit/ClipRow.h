#pragma once

#include "clips/Clip.h"
#include "ui/clipkit/ThumbContent.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

struct ClipDisplay;
class KitImages;
class QPainter;
class QPalette;
class QWidget;
class RowPictures;

// One clip as a list row, in each of its looks. The lists, the lone row widget and the tests
// all draw through paint(), so a row looks the same wherever it stands.
class ClipRow
{
public:
    enum class Style {
        // The library's three lines beside a thumbnail: title with unread dot, pin and time;
        // detail; meta with shelf tab, source icon and reading value.
        Library,
        // The quick panel's card: glyph, title with the search word marked, meta line, pin,
        // shortcut badge, shelf strip and a border that shows the selection.
        Panel,
        // The tray panel's card, drawn as the quick panel's but taller.
        CompactPanel,
    };

    struct Options
    {
        Style style = Style::Library;
        // Panels: the search text whose free words the title marks, the shortcut badge's
        // number and the selection.
        QString query;
        std::optional<int> shortcut;
        bool selected = false;
        // Library: the skeleton's and the sorting tab's breath, and a valid, opaque ground: the
        // colour under the row, which lets its texts be copied from kept pictures.
        qreal pulse = 1;
        QColor ground;
    };

    // What the row draws that is loaded elsewhere, each already at hand.
    struct Pictures
    {
        // Library: the thumbnail's tile.
        ThumbContent thumb;
        // The clip's picture: the library's web tile, the panels' glyph (null until it arrives:
        // a plain fill).
        QImage picture;
        // Library: the source's icon on the meta line.
        QIcon sourceIcon;
        // Panels: a file's type icon.
        QIcon fileIcon;
    };

    struct Metrics
    {
        QFont title;
        QFont detail;
        QFont meta;
        QFont code;
        QFont time;
        QFont pin;
    };

    static constexpr int thumbSide = 40;
    static constexpr int glyphSide = 32;
    // One-line texts are cut here before colouring and eliding: a line shows a few dozen
    // characters, and a pasted log can hold millions on one line.
    static constexpr qsizetype oneLineLimit = 512;

    // The tray panel's rows are as tall as the library's.
    static constexpr int height(Style style) { return style == Style::Panel ? 44 : 50; }

    // The library look's fonts, built once, on first use.
    static const Metrics &metrics();

    // Draws the row into bounds, centred vertically; the display is the clip's, made for now.
    static void paint(QPainter &painter, const QRectF &bounds, const ClipDisplay &display,
                      const Pictures &pictures, const QPalette &palette, const Options &options);

    // The row's words for assistive technology: what each of its parts says, in order; a
    // panel's row says its title.
    static QString accessibleText(const ClipDisplay &display, Style style);

    // The panels' title and meta line, and the free words of the query, trimmed of spaces and
    // tabs, that the title marks.
    static QString panelTitle(const ClipDisplay &display);
    static QString panelMeta(const ClipDisplay &display);
    static QString highlightWord(const QString &query);

    // A panel row's pictures: a library file's from the thumbnails, a web one's through
    // `waits`, which repaints `view` when it arrives, and a file's type icon.
    static Pictures panelPictures(const Clip &clip, KitImages &images, RowPictures &waits,
                                  const QWidget *view);

    // The first oneLineLimit user-perceived characters of a text.
    static QString cutLine(const QString &text);
};
