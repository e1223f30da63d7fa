#pragma once

#include "ui/kit/DynamicColor.h"

#include <QString>

class InkLabel;
class QFont;
class QWidget;

// The text of the skills screens: plain, named for accessibility, and centred on the height
// of its row.
namespace SkillLabel {

InkLabel *make(const QString &text, const QFont &font, DynamicColor color, QWidget *parent);

} // namespace SkillLabel
