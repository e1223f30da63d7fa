#pragma once

#include "ui/inspector/CodeLines.h"

#include <QHash>
#include <QWidget>

#include <memory>

class QTextLayout;

// A code listing drawn line by line on a faint rounded panel. A line is shaped and coloured
// only when it is first painted, so a listing of thousands of lines opens at once. Lines
// never wrap: wide ones scroll sideways. Text is selected with the mouse and copied whole.
class CodeBlock : public QWidget
{
    Q_OBJECT

public:
    static constexpr int inset = 12;
    static constexpr int lineGap = 1;

    CodeBlock(const QString &text, bool compact, QWidget *parent = nullptr);
    ~CodeBlock() override;

    const CodeLines &lines() const { return m_lines; }
    qsizetype shownLines() const;
    bool showsAll() const { return m_showAll; }
    void setShowAll(bool showAll);
    // How many lines were shaped so far.
    qsizetype shapedLines() const { return m_layouts.size(); }
    // The text selected, whole lines as they are in the clip.
    QString selectedText() const;
    void selectAll();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Place
    {
        qsizetype line = 0;
        qsizetype column = 0;
        friend auto operator<=>(const Place &, const Place &) = default;
    };

    QTextLayout &layoutOf(qsizetype line) const;
    qreal lineHeight() const;
    qreal contentWidth() const;
    Place placeAt(QPointF point) const;
    void scrollBy(qreal dx);
    void copy() const;

    CodeLines m_lines;
    bool m_compact;
    bool m_showAll = false;
    QFont m_font;
    qreal m_scroll = 0;
    mutable qreal m_widest = 0;
    mutable QHash<qsizetype, std::shared_ptr<QTextLayout>> m_layouts;
    Place m_anchor;
    Place m_cursor;
};
