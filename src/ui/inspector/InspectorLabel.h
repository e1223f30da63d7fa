#pragma once

#include "ui/kit/DynamicColor.h"

#include <QHash>
#include <QLabel>

#include <optional>

// Selectable, wrapping plain text with an optional line limit whose last line is cut with
// an ellipsis; the text is bounded before it is laid out.
class InspectorLabel : public QLabel
{
    Q_OBJECT

public:
    InspectorLabel(const QString &text, const QFont &font, DynamicColor color,
                   std::optional<int> lineLimit = std::nullopt, QWidget *parent = nullptr);

    // The whole text, as given.
    const QString &fullText() const { return m_full; }
    // One line, cut in the middle, the whole text as its tooltip.
    void setMiddleElided();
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
    void refit();
    // The shown text as rich text, the coloured run in its colour.
    QString marked(const QString &shown) const;

    QString m_full;
    QString m_bounded;
    DynamicColor m_color;
    std::optional<int> m_lineLimit;
    bool m_middleElided = false;
    struct Run
    {
        qsizetype start;
        qsizetype length;
        DynamicColor color;
    };
    std::optional<Run> m_run;
    mutable QHash<int, Fit> m_fits;
};
