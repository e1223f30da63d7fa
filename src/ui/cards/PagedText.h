#pragma once

#include "ui/kit/OffsetText.h"

#include <QBasicTimer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextCursor;
class QTextDocument;

// A long text as pages laid out away from the main thread, drawn one under another as one
// column at the width they were laid out at. Text is selected with the mouse across pages and
// copied; a click on a link is announced. The widget is a window onto the text, never as tall
// as a long one (widgets have a height limit): whoever scrolls it says which part it shows.
//
// Pages join with a line feed, except a page marked as running on into the next (a line cut
// between two words).
class PagedText : public QWidget, public OffsetText
{
    Q_OBJECT

public:
    using Page = std::shared_ptr<QTextDocument>;

    explicit PagedText(QWidget *parent = nullptr);
    ~PagedText() override;

    // Marks a page whose last line goes on in the next one.
    static void setRunsOn(QTextDocument &page, bool runsOn);

    // Drops every page and the selection.
    void clear();
    // Appends a page that lives on the main thread and is laid out whole.
    void append(Page page);
    // Pages appended from here on wait out of sight until showNewPages() puts them in place
    // of those shown now: a text set again changes at once, not page by page, and keeps its
    // selection.
    void holdNewPages();
    void showNewPages();
    bool isEmpty() const { return m_pages.empty(); }
    qsizetype pageCount() const { return qsizetype(m_pages.size()); }
    const QTextDocument &page(qsizetype index) const { return *m_pages[size_t(index)]; }
    // Where the page stands in the text.
    qreal pageTop(qsizetype index) const { return m_tops[size_t(index)]; }
    // The height of the whole text.
    int fullHeight() const { return m_fullHeight; }
    // The place in the text shown at the widget's top edge.
    void setShownFrom(int top);
    int shownFrom() const { return m_shownFrom; }

    // The text of every page as it is drawn, blocks a line each: what a copy of all gives.
    QString toPlainText() const;
    QString selectedText() const;
    void selectAll();
    // Puts the selected text on the clipboard.
    void copy() const;

    // The text as assistive tools read it: one run of characters with offsets into it.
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
    void linkActivated(const QUrl &link);
    void widthChanged();
    void fullHeightChanged();
    // The part of the text, in its own coordinates, that should be brought into view.
    void showWanted(const QRect &part);
    // A drag held past the window wants the text moved by this much.
    void scrollWanted(int by);

protected:
    // A place between two characters of the text.
    struct Spot
    {
        qsizetype page = 0;
        int position = 0;
        auto operator<=>(const Spot &) const = default;
    };

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

    // Adds what a text of links offers at the point to its menu, after Copy.
    virtual void addLinkActions(QMenu &menu, const QPointF &point);

    qsizetype offsetOf(Spot spot) const;
    // Points in the widget, in the text's coordinates.
    QPointF inText(const QPointF &point) const { return point + QPointF(0, m_shownFrom); }
    Spot spotAt(const QPointF &point) const;
    qsizetype pageAt(qreal y) const;
    QPointF onPage(qsizetype page, const QPointF &point) const;
    QString anchorAt(const QPointF &point) const;
    // A cursor on the page, to find words and links in it.
    QTextCursor cursorOn(qsizetype page) const;
    const Spot &anchor() const { return m_anchor; }
    const Spot &cursor() const { return m_cursor; }
    // Selects from one place to another and ends a drag.
    void select(Spot anchor, Spot cursor);
    void offerSelection() const;

private:
    struct Range
    {
        int start = 0;
        int end = 0;
    };

    void setFullHeight(int height);
    // Keeps the page and follows its height; restack() places it.
    void takePage(Page page);
    void restack(qsizetype from);
    Spot within(Spot spot) const;
    // How many characters of the text the page holds, the line feed after it included.
    qsizetype pageLength(qsizetype index) const;
    bool runsOn(qsizetype index) const;
    Spot spotOf(qsizetype offset) const;
    void extendTo(const QPointF &point);
    // A drag held past the part of the text in view scrolls towards the pointer.
    void scrollWhileDragging();
    // The text from one place to a later one as it is drawn: a page that does not run on into
    // the next ends in a line feed.
    QString drawnBetween(Spot first, Spot last) const;
    // The part of the page the selection covers; empty when it covers none.
    Range selected(qsizetype page) const;
    void paintPage(QPainter &painter, qsizetype page, const QRectF &clip) const;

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
    // Where the dragging pointer is on the screen, which stays while the text scrolls under it.
    QPoint m_dragAt;
};
