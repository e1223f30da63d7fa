#pragma once

#include "ui/kit/DynamicColor.h"
#include "ui/kit/OffsetText.h"

#include <QFuture>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QTextDocument;
class QThread;

// A text of any length shown whole: cut at line feeds into pages, the first set and laid out
// on the main thread (a page is short), the others on worker threads, drawn one under another
// as they come. The widget is as tall as the pages it shows, so a scroll range around it ends
// where the text does. Set again at another width or appearance, it keeps showing the pages it
// has until the new ones are all in. Text is selected with the mouse and copied; a click on a
// link is announced.
class PagedDocument : public QWidget, public OffsetText
{
    Q_OBJECT

public:
    using Page = std::shared_ptr<QTextDocument>;
    // One page's part of the text.
    struct Part
    {
        QStringView text;
        // The part opens the text.
        bool first = false;
    };
    // Sets a part into an empty page; runs on any thread, so it only reads what it was given.
    using Fill = std::function<void(QTextDocument &page, const Part &part, Appearance appearance)>;

    // A page holds about this many characters: set and laid out in a few milliseconds.
    static constexpr qsizetype pageCharacters = 16 * 1024;
    static constexpr int hintWidth = 320;

    PagedDocument(QString text, Fill fill, QWidget *parent = nullptr);
    ~PagedDocument() override;

    // Where the next page starts: after the first line feed past a page's worth of text, or,
    // in a line longer than that, after its last space within it.
    static qsizetype pageEnd(QStringView text, qsizetype from);

    // Every page of the text is shown, set at the widget's width.
    bool isComplete() const;
    qsizetype pageCount() const { return qsizetype(m_pages.size()); }
    const QTextDocument &page(qsizetype index) const { return *m_pages[size_t(index)]; }

    QString selectedText() const;
    void selectAll();
    void copy() const;

    // The text as assistive tools read it: the pages' characters run on, with a line feed
    // where a page's part ended in one, and offsets into it. It holds the pages shown so far.
    qsizetype textLength() const override;
    QString textBetween(qsizetype start, qsizetype end) const override;
    // The selection's first and last offsets; equal when nothing is selected.
    std::pair<qsizetype, qsizetype> selectionOffsets() const override;
    qsizetype cursorOffset() const override;
    void selectOffsets(qsizetype anchor, qsizetype cursor) override;
    // Where the character stands, in the widget's coordinates, and the offset nearest a point.
    QRect characterRect(qsizetype offset) const override;
    qsizetype offsetAt(const QPoint &point) const override;
    // Scrolls a scroll area around until the character is in view.
    void showOffset(qsizetype offset) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void linkActivated(const QUrl &address);
    // Every page is in at the width the widget has.
    void completed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // A place between two characters.
    struct Spot
    {
        qsizetype page = 0;
        int position = 0;
        auto operator<=>(const Spot &) const = default;
    };
    // The pages on their way for one width and appearance.
    struct Setting
    {
        int width = 0;
        Appearance appearance = Appearance::Light;
        std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
        // Shown page by page as they come, or held until all are in.
        bool held = false;
        bool planned = false;
        qsizetype pages = 0;
        qsizetype delivered = 0;
        std::map<qsizetype, Page> early;
        std::vector<Page> arrived;
    };

    void setAt(int width);
    void follow(std::shared_ptr<Setting> setting, std::vector<QFuture<Page>> futures);
    void arrive(const std::shared_ptr<Setting> &setting, qsizetype index, Page page);
    void place(Page page);
    void finish(const std::shared_ptr<Setting> &setting);
    static Page setPage(const Fill &fill, QStringView text, qsizetype from, qsizetype to, int width,
                        Appearance appearance, QThread *thread);
    Spot spotAt(const QPointF &point) const;
    // How many characters of the accessible text the page holds.
    qsizetype pageLength(qsizetype index) const;
    qsizetype offsetOf(Spot spot) const;
    Spot spotOf(qsizetype offset) const;
    qsizetype pageAt(qreal y) const;
    QUrl linkAt(const QPointF &point) const;

    QString m_text;
    Fill m_fill;
    std::vector<Page> m_pages;
    std::vector<qreal> m_tops;
    qreal m_height = 0;
    // The width and appearance the pages shown were set at.
    int m_shownWidth = -1;
    Appearance m_shownAppearance = Appearance::Unknown;
    std::shared_ptr<Setting> m_setting;
    Spot m_anchor;
    Spot m_cursor;
    bool m_selecting = false;
    QUrl m_pressed;
};
