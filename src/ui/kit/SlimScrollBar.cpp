#include "ui/kit/SlimScrollBar.h"

#include "ui/kit/Theme.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

namespace {

// Restyles its area's bar in the appearance of each palette the area takes.
class PaletteWatch final : public QObject
{
public:
    explicit PaletteWatch(QAbstractScrollArea *area)
        : QObject(area)
        , m_area(area)
    {
        area->installEventFilter(this);
        restyle();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_area && event->type() == QEvent::PaletteChange)
            restyle();
        return false;
    }

private:
    void restyle()
    {
        SlimScrollBar::style(m_area->verticalScrollBar(), appearanceOf(m_area->palette()));
    }

    QAbstractScrollArea *m_area;
};

} // namespace

namespace SlimScrollBar {

void style(QScrollBar *bar, Appearance appearance)
{
    QColor thumb = Theme::ink.resolve(appearance);
    thumb.setAlphaF(0.28);
    QColor pressed = thumb;
    pressed.setAlphaF(0.45);
    bar->setStyleSheet(
        QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 12px; margin: 4px 2px 4px 2px; }"
            "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 32px; }"
            "QScrollBar::handle:vertical:pressed { background: %2; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: "
            "transparent; }")
            .arg(thumb.name(QColor::HexArgb), pressed.name(QColor::HexArgb)));
}

void follow(QAbstractScrollArea *area)
{
    new PaletteWatch(area);
}

} // namespace SlimScrollBar
