#include "ui/cards/PagedScrollArea.h"

#include "ui/cards/PagedText.h"

#include <QEvent>
#include <QLayout>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int lineStep = 20;

} // namespace

PagedScrollArea::PagedScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    viewport()->installEventFilter(this);
}

void PagedScrollArea::setContent(QWidget *content)
{
    delete m_content;
    m_content = content;
    content->setParent(viewport());
    content->installEventFilter(this);
    content->show();
    place();
}

bool PagedScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The content's layout has taken its new sizes, or the viewport its new size.
    if ((watched == m_content && event->type() == QEvent::LayoutRequest) ||
        (watched == viewport() && event->type() == QEvent::Resize))
        place();
    return QScrollArea::eventFilter(watched, event);
}

void PagedScrollArea::scrollContentsBy(int, int)
{
    showFrom(verticalScrollBar()->value());
}

void PagedScrollArea::follow()
{
    PagedText *shown = nullptr;
    for (PagedText *text : m_content->findChildren<PagedText *>()) {
        if (!text->isHidden()) {
            shown = text;
            break;
        }
    }
    if (shown == m_text)
        return;
    if (m_text)
        disconnect(m_text, nullptr, this, nullptr);
    m_text = shown;
    if (!shown)
        return;
    // Later, not now: the text may be setting its pages, which a layout pass could ask for
    // again.
    connect(shown, &PagedText::fullHeightChanged, this, &PagedScrollArea::place,
            Qt::QueuedConnection);
    connect(shown, &PagedText::showWanted, this,
            [this](const QRect &part) { showPart(textTop() + part.top(), part.height()); });
    connect(shown, &PagedText::scrollWanted, this,
            [this](int by) { verticalScrollBar()->setValue(verticalScrollBar()->value() + by); });
}

void PagedScrollArea::place()
{
    if (!m_content)
        return;
    follow();
    const QWidget *view = viewport();
    if (m_text) {
        const int window = std::min(m_text->fullHeight(), view->height());
        if (m_text->height() != window)
            m_text->setFixedHeight(window);
    }
    m_content->resize(view->width(), pageHeight());
    if (QLayout *layout = m_content->layout())
        layout->activate();
    QScrollBar *scroll = verticalScrollBar();
    scroll->setPageStep(view->height());
    scroll->setSingleStep(lineStep);
    scroll->setRange(0, std::max(0, contentHeight() - view->height()));
    showFrom(scroll->value());
}

// The content as it is laid out holds the text's window: at least a viewport tall.
int PagedScrollArea::pageHeight() const
{
    const int width = viewport()->width();
    const int height = m_content->hasHeightForWidth() ? m_content->heightForWidth(width)
                                                      : m_content->sizeHint().height();
    return std::max(height, viewport()->height());
}

int PagedScrollArea::textTop() const
{
    return m_text ? m_text->mapTo(m_content, QPoint()).y() : 0;
}

int PagedScrollArea::hiddenText() const
{
    return m_text && m_text->isVisibleTo(m_content) ? m_text->fullHeight() - m_text->height() : 0;
}

int PagedScrollArea::contentHeight() const
{
    return m_content ? pageHeight() + hiddenText() : 0;
}

void PagedScrollArea::showFrom(int value)
{
    if (!m_content)
        return;
    const int shownFrom = std::clamp(value - textTop(), 0, hiddenText());
    m_content->move(0, shownFrom - value);
    if (m_text)
        m_text->setShownFrom(shownFrom);
}

void PagedScrollArea::showPart(int top, int height)
{
    QScrollBar *scroll = verticalScrollBar();
    const int view = viewport()->height();
    if (top < scroll->value())
        scroll->setValue(top);
    else if (top + height > scroll->value() + view)
        scroll->setValue(std::min(top, top + height - view));
}

#include "moc_PagedScrollArea.cpp"
