/*
 * Shows a symbol followed by a wrapping label in the same colour. The layout's left margin, one
 * font line height plus 8 px, leaves room for the symbol, which paintEvent draws there.
 */
#include "ui/onboarding/SymbolLine.h"

#include "ui/kit/Symbols.h"
#include "ui/kit/TintedLabel.h"

#include <QHBoxLayout>
#include <QPainter>

SymbolLine::SymbolLine(const QString &symbol, const QString &text, const QFont &font,
                       DynamicColor color, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
    , m_label(new TintedLabel(text, font, color, this))
{
    m_label->setWordWrap(true);
    // The symbol is a square one text line high, so it sits beside the first line even when the
    // label wraps.
    const int side = QFontMetrics(font).height();
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(side + 8, 0, 0, 0);
    line->addWidget(m_label);
    setAccessibleName(text);
}

QString SymbolLine::text() const
{
    return m_label->text();
}

void SymbolLine::setText(const QString &text)
{
    m_label->setText(text);
    // Keeps the accessible name in step with the visible text.
    setAccessibleName(text);
}

void SymbolLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = QFontMetrics(m_label->font()).height();
    // Drawn at the top left, inside the margin that the layout keeps free of the label.
    Symbols::paint(painter, QRectF(0, 0, side, side), m_symbol, m_color.resolve(this));
}

#include "moc_SymbolLine.cpp"
