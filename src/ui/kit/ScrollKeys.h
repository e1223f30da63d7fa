#pragma once

#include <QAbstractSlider>

#include <optional>

class QKeyEvent;

// Keys of a reading view that a scroll area leaves to its owner.
namespace ScrollKeys {

// Home and Ctrl+Home go to the start, End and Ctrl+End to the end.
std::optional<QAbstractSlider::SliderAction> toEnds(const QKeyEvent &key);

} // namespace ScrollKeys
