#include "ui/cards/PagedScrollArea.h"

#include "ui/cards/PagedText.h"
#include "ui/kit/ScrollKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int lineStep = 20;

} // namespace

// The application's filter, apart from the area's own filter on its viewport and content, so
// that none of their events is handled twice: a widget takes focus by an event only it gets.
class PagedScrollArea::FocusWatch : public QObject
{
public:
    explicit FocusWatch(PagedScrollArea *area)
        : QObject(area)
        , m_area(area)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            m_area->focusMoved(*static_cast<QWidget *>(watched),
                               static_cast<QFocusEvent *>(event)->reason());
        return false;
    }

private:
    PagedScrollArea *m_area;
};

PagedScrollArea::PagedScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    viewport()->installEventFilter(this);
    // A scroll area brings into view only the widget it holds, and this one holds none.
    qApp->installEventFilter(new FocusWatch(this));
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

void PagedScrollArea::keyPressEvent(QKeyEvent *event)
{
    if (const auto action = ScrollKeys::toEnds(*event))
        verticalScrollBar()->triggerAction(*action);
    else
        QScrollArea::keyPressEvent(event);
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

PagedText *PagedScrollArea::text() const
{
    return m_text && m_content && m_content->isAncestorOf(m_text) ? m_text.data() : nullptr;
}

void PagedScrollArea::place()
{
    if (!m_content)
        return;
    follow();
    const QWidget *view = viewport();
    if (PagedText *shown = text()) {
        const int window = std::min(shown->fullHeight(), view->height());
        if (shown->height() != window)
            shown->setFixedHeight(window);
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
    const PagedText *shown = text();
    return shown ? shown->mapTo(m_content, QPoint()).y() : 0;
}

int PagedScrollArea::hiddenText() const
{
    const PagedText *shown = text();
    return shown && shown->isVisibleTo(m_content) ? shown->fullHeight() - shown->height() : 0;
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
    if (PagedText *shown = text())
        shown->setShownFrom(shownFrom);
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

// Focus moved by the keyboard or a shortcut brings its widget into view; a click, a window
// active again or a closed popup leaves the view where the user has it. The text shows its
// cursor rather than its top, which may be far from what the user reads.
void PagedScrollArea::focusMoved(QWidget &widget, Qt::FocusReason reason)
{
    const bool moved = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                       reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
    if (!moved || !m_content || !m_content->isAncestorOf(&widget))
        return;
    if (PagedText *shown = text(); shown && &widget == shown) {
        shown->showOffset(shown->cursorOffset());
        return;
    }
    // Below the text, the part of it its window leaves out comes first.
    const int top = widget.mapTo(m_content.data(), QPoint()).y();
    showPart(top < textTop() ? top : top + hiddenText(), widget.height());
}

#include "moc_PagedScrollArea.cpp"
