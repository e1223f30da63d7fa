#pragma once

#include "ui/kit/OffsetText.h"

#include <QBasicTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QTextBlock;
class QTextDocument;

// An article's text as pages laid out away from the main thread, drawn one under another as
// one column at the width they were laid out at. Links open on a click; text is selected
// with the mouse across pages and copied. The widget is a window onto the article, never as
// tall as a long one (widgets have a height limit): whoever scrolls it says which part it
// shows.
class ArticleBody : public QWidget, public OffsetText
{
    Q_OBJECT

public:
    using Page = std::shared_ptr<QTextDocument>;

    explicit ArticleBody(QWidget *parent = nullptr);
    ~ArticleBody() override;

    // Drops every page and the selection.
    void clear();
    // Appends a page that lives on the main thread and is laid out whole.
    void append(Page page);
    // Pages appended from here on wait out of sight until showNewPages() puts them in place
    // of those shown now: an article set again changes at once, not page by page, and keeps
    // its selection.
    void holdNewPages();
    void showNewPages();
    bool isEmpty() const { return m_pages.empty(); }
    qsizetype pageCount() const { return qsizetype(m_pages.size()); }
    const QTextDocument &page(qsizetype index) const { return *m_pages[size_t(index)]; }
    // Where the page stands in the article.
    qreal pageTop(qsizetype index) const { return m_tops[size_t(index)]; }
    // The height of the whole article.
    int fullHeight() const { return m_fullHeight; }
    // The place in the article shown at the widget's top edge.
    void setShownFrom(int top);
    int shownFrom() const { return m_shownFrom; }

    // The text of every page, blocks a line each.
    QString toPlainText() const;
    QString selectedText() const;
    void selectAll();
    // Puts the selected text on the clipboard.
    void copy() const;

    // The text as assistive tools read it: one run of characters, the pages joined by line
    // breaks, with offsets into it.
    qsizetype textLength() const override;
    QString textBetween(qsizetype start, qsizetype end) const override;
    // The selection's first and last offsets; equal when nothing is selected.
    std::pair<qsizetype, qsizetype> selectionOffsets() const override;
    qsizetype cursorOffset() const override;
    void selectOffsets(qsizetype anchor, qsizetype cursor) override;
    // Where the character stands, in the widget's coordinates, and the offset nearest a point.
    QRect characterRect(qsizetype offset) const override;
    qsizetype offsetAt(const QPoint &point) const override;
    // Asks for the character to be scrolled into view.
    void showOffset(qsizetype offset) override;

signals:
    void anchorClicked(const QUrl &link);
    void widthChanged();
    void fullHeightChanged();
    // The part of the article, in its own coordinates, that should be brought into view.
    void showWanted(const QRect &part);
    // A drag held past the window wants the article moved by this much.
    void scrollWanted(int by);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // A place between two characters of the text.
    struct Spot
    {
        qsizetype page = 0;
        int position = 0;
        auto operator<=>(const Spot &) const = default;
    };
    struct Range
    {
        int start = 0;
        int end = 0;
    };
    // A link's text, its runs of one address taken together.
    struct Link
    {
        Spot start;
        Spot end;
        QString href;
    };

    void setFullHeight(int height);
    // Keeps the page and follows its height; restack() places it.
    void takePage(Page page);
    void restack(qsizetype from);
    Spot within(Spot spot) const;
    qsizetype offsetOf(Spot spot) const;
    Spot spotOf(qsizetype offset) const;
    void extendTo(const QPointF &point);
    // A drag held past the part of the body in view scrolls towards the pointer.
    void scrollWhileDragging();
    qsizetype pageAt(qreal y) const;
    QPointF onPage(qsizetype page, const QPointF &point) const;
    // Points in the widget, in the article's coordinates.
    QPointF inArticle(const QPointF &point) const { return point + QPointF(0, m_shownFrom); }
    Spot spotAt(const QPointF &point) const;
    QString anchorAt(const QPointF &point) const;
    // The part of the page the selection covers; empty when it covers none.
    Range selected(qsizetype page) const;
    void paintPage(QPainter &painter, qsizetype page, const QRectF &clip) const;
    void offerSelection() const;
    QList<Link> linksIn(qsizetype page, const QTextBlock &block) const;
    // The first link after the spot, or the last one before it.
    std::optional<Link> linkAfter(Spot spot) const;
    std::optional<Link> linkBefore(Spot spot) const;
    // The link the selection covers exactly, which Tab went to.
    std::optional<Link> selectedLink() const;

    std::vector<Page> m_pages;
    std::vector<qreal> m_tops;
    int m_fullHeight = 0;
    int m_shownFrom = 0;
    std::optional<std::vector<Page>> m_held;
    Spot m_anchor;
    Spot m_cursor;
    bool m_selecting = false;
    QString m_pressedLink;
    QBasicTimer m_dragScroll;
    // Where the dragging pointer is on the screen, which stays while the body scrolls under it.
    QPoint m_dragAt;
};
