#include "ui/shell/PanelRowWidget.h"

#include "clips/Clock.h"
#include "present/ClipDisplay.h"
#include "ui/kit/KitContext.h"
#include "ui/quickpanel/CardTopRow.h"

#include <QPainter>

PanelRowWidget::PanelRowWidget(const Clip &clip, const KitContext &kit, QWidget *parent)
    : QWidget(parent)
    , m_clip(clip)
    , m_kit(kit)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(CardTopRow::title(ClipDisplay(m_clip, m_kit.clock.now(), m_kit.display)));
}

QSize PanelRowWidget::sizeHint() const
{
    return {320, int(CardTopRow::rowHeight(true))};
}

void PanelRowWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ClipDisplay display(m_clip, m_kit.clock.now(), m_kit.display);
    CardTopRow::paint(painter, rect(), {m_clip, QString(), std::nullopt, false, true}, display, {},
                      palette());
}
