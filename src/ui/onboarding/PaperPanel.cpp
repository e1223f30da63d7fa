/*
 * Paints a rounded sheet in the theme's paper colour behind one widget, which a vertical layout
 * holds inset by the given padding on every side.
 */
#include "ui/onboarding/PaperPanel.h"

#include "ui/kit/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr qreal cornerRadius = 10;

} // namespace

PaperPanel::PaperPanel(QWidget *content, int padding, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(content);
}

void PaperPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    // The sheet covers the whole widget, so the padding is the paper that shows around the
    // content.
    sheet.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(sheet, Theme::paper.resolve(this));
}
