/*
 * Builds the label used on the skills screens. It starts empty, aligned leading and vertically
 * centred, then gets its text through setFullText.
 */
#include "ui/screenparts/SkillLabel.h"

#include "ui/kit/InkLabel.h"

namespace SkillLabel {

InkLabel *make(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
{
    auto *label = new InkLabel(QString(), font, color, std::nullopt, parent);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    label->setFullText(text);
    return label;
}

} // namespace SkillLabel
