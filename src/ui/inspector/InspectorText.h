#pragma once

#include "ui/kit/DynamicColor.h"

#include <QString>

#include <optional>

class QFont;
class QLabel;
class QWidget;

// Small one-line texts of the detail view, selectable, in a theme colour that follows the
// appearance.
namespace InspectorText {

QLabel *plain(const QString &text, const QFont &font, DynamicColor colour, QWidget *parent);
// A symbol before a text, as one line.
QWidget *labelled(const QString &symbol, const QString &text, const QFont &font,
                  DynamicColor colour, QWidget *parent);
// A faint rounded panel that holds a block of text 12 px in from every edge.
QWidget *inset(QWidget *content, DynamicColor fill, QWidget *parent);
// A clip's text shown whole with no line limit, selectable: a label while it is short, pages
// set away from the main thread when it is long.
QWidget *whole(const QString &text, const QFont &font, DynamicColor colour, qreal lineSpacing,
               QWidget *parent);
// Whether whole() sets the text in pages.
bool isLong(const QString &text);

} // namespace InspectorText
