#pragma once

#include "ui/kit/DynamicColor.h"

#include <QString>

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

} // namespace InspectorText
