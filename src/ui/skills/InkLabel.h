#pragma once

#include "ui/kit/DynamicColor.h"

#include <QLabel>

// A selectable label in a theme colour that follows the appearance. It wraps at word
// boundaries and, given a line limit, cuts the last line it shows with an ellipsis.
// Text is plain unless the label is made for rich text.
class InkLabel : public QLabel
{
    Q_OBJECT

public:
    InkLabel(const QFont &font, DynamicColor color, QWidget *parent = nullptr);

    // 0: no limit.
    void setLineLimit(int lines);
    void setRich(bool rich);
    void setColor(DynamicColor color);
    // The whole text, whatever the limit shows of it.
    void setFullText(const QString &text);
    const QString &fullText() const { return m_text; }

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColor();
    void fit(int width);
    // The text cut to the line limit at this width.
    QString limited(int width) const;

    DynamicColor m_color;
    QString m_text;
    int m_lineLimit = 0;
    bool m_rich = false;
};
