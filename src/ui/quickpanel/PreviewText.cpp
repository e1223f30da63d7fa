/*
 * A plain-text label that wraps words and caches each heightForWidth answer by width. The cache is
 * emptied when the font or style changes.
 */
#include "ui/quickpanel/PreviewText.h"

#include <QEvent>

PreviewText::PreviewText(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // Plain text keeps clip contents from being read as rich text.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

int PreviewText::heightForWidth(int width) const
{
    const auto known = m_heights.constFind(width);
    if (known != m_heights.cend())
        return *known;
    const int height = QLabel::heightForWidth(width);
    m_heights.insert(width, height);
    return height;
}

void PreviewText::changeEvent(QEvent *event)
{
    // A new font or style wraps the text differently, so every remembered height is dropped before
    // Qt handles the change.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_heights.clear();
    QLabel::changeEvent(event);
}
