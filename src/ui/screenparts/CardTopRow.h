#pragma once

#include "clips/Clip.h"
#include "ui/clipkit/CardLead.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

struct ClipDisplay;
class QPainter;
class QPalette;

// One clip as a list row of the quick panel and, compact, of the tray panel: glyph, title
// with the search word marked, meta line, pin, shortcut badge, shelf strip and a border that
// shows the selection. The delegate and the tests draw through paint().
class CardTopRow
{
public:
    static constexpr qreal height = 44;
    // The tray panel's rows are the taller ones.
    static constexpr qreal compactHeight = 50;
    static constexpr qreal glyphSide = 32;

    struct Row
    {
        Clip clip;
        QString query;
        std::optional<int> shortcut;
        bool selected = false;
        bool compact = false;
    };

    // What the glyph draws that is loaded elsewhere: the clip's picture (null until it
    // arrives: a plain fill) and a file's type icon.
    struct Pictures
    {
        QImage picture;
        QIcon fileIcon;
    };

    static qreal rowHeight(bool compact) { return compact ? compactHeight : height; }

    static QString title(const ClipDisplay &display);
    static QString meta(const ClipDisplay &display);
    // The free words of the query, trimmed of spaces and tabs.
    static QString highlightWord(const QString &query);

    static void paint(QPainter &painter, const QRectF &bounds, const Row &row,
                      const ClipDisplay &display, const Pictures &pictures,
                      const QPalette &palette);
    static void paintLead(QPainter &painter, const QRectF &frame, const CardLead &lead,
                          const Pictures &pictures, const QPalette &palette);
};
