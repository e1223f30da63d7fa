/*
 * Maps a key press to a jump to either end of a slider, through the platform's document start or
 * end bindings or through a bare Home or End.
 */
#include "ui/kit/ScrollKeys.h"

#include <QKeyEvent>

namespace ScrollKeys {

std::optional<QAbstractSlider::SliderAction> toEnds(const QKeyEvent &key)
{
    // The keypad flag is masked off so that Home and End on the number pad still count as plain;
    // any other modifier does not.
    const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (key.matches(QKeySequence::MoveToStartOfDocument) || (key.key() == Qt::Key_Home && plain))
        return QAbstractSlider::SliderToMinimum;
    if (key.matches(QKeySequence::MoveToEndOfDocument) || (key.key() == Qt::Key_End && plain))
        return QAbstractSlider::SliderToMaximum;
    return std::nullopt;
}

} // namespace ScrollKeys
