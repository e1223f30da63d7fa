#pragma once

#include "ui/kit/DynamicColor.h"

#include <QHash>
#include <QLabel>

#include <optional>
#include <utility>

// Selectable text in a theme colour that follows the appearance. It wraps (unless told not
// to) and, given a line limit, cuts its last line with an ellipsis; the text is bounded
// before it is laid out, so a clip of a megabyte costs no more than its first screens. Text
// is plain unless the label is made for rich text, which shows whole.
class InkLabel : public QLabel
{
    Q_OBJECT

public:
    InkLabel(const QString &text, const QFont &font, DynamicColor color,
             std::optional<int> lineLimit = std::nullopt, QWidget *parent = nullptr);

    // The whole text, as given.
    const QString &fullText() const { return m_full; }
    // A new text, named for accessibility; a label with a line limit shows the whole text
    // as its tooltip.
    void setFullText(const QString &text);
    void setLineLimit(std::optional<int> lines);
    void setRich(bool rich);
    // One line, cut where the mode says (in the middle, at the end) to the width it is
    // given, the whole text as its tooltip; it asks for its whole width but takes less.
    void setElided(Qt::TextElideMode mode);
    // Draws a stretch of the text in another colour, run together with the rest: the owner
    // before a repository's name, the reason after the stars.
    void setRunColor(qsizetype start, qsizetype length, DynamicColor color);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    using Fit = std::pair<QString, int>;

    // The shown text at a width and the height it takes; kept per width, as the layout
    // asks for the same few widths again and again.
    const Fit &fit(int width) const;
    Fit measure(int width) const;
    // The hint's height: a long text is estimated from the average character width, as
    // laying it out at one more width would cost as much as its real layout, which comes
    // from heightForWidth at the width it gets.
    int hintHeight(int width) const;
    // A line that is never cut: it asks for its whole width.
    bool uncut() const { return !wordWrap() && !m_lineLimit && !m_elided && !m_rich; }
    int naturalWidth() const;
    void refit();
    void applyColor();
    // The shown text as rich text, the coloured run in its colour.
    QString marked(const QString &shown) const;

    QString m_full;
    QString m_bounded;
    DynamicColor m_color;
    std::optional<int> m_lineLimit;
    std::optional<Qt::TextElideMode> m_elided;
    bool m_rich = false;
    struct Run
    {
        qsizetype start;
        qsizetype length;
        DynamicColor color;
    };
    std::optional<Run> m_run;
    mutable QHash<std::pair<int, bool>, Fit> m_fits;
};
