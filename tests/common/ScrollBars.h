#pragma once

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

// The scroll bar is the kit's slim one: no arrow buttons at its ends and no wider than its
// thumb's lane, where the platform's stock bar draws arrows in a grey groove.
inline bool isSlimScrollBar(const QScrollBar &bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    const QRect arrow = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                    QStyle::SC_ScrollBarAddLine, &bar);
    return arrow.isEmpty() && bar.sizeHint().width() <= 12;
}
