#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

class QPainter;

// A line or paragraph of text in a theme colour, resolved when it is drawn, so it follows
// the appearance. Wraps at word boundaries when asked to. A line may give its digits equal
// room, so a count that changes does not shake the words after it.
class TintedLabel : public QWidget
{
    Q_OBJECT

public:
    TintedLabel(const QString &text, const QFont &font, DynamicColor color, bool wrap = false,
                QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    void setAlignment(Qt::Alignment alignment);
    // On one line only: a wrapping label keeps the font's own digits.
    void setEqualDigits(bool equal);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wrap; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int flags() const;
    bool equalDigits() const { return m_equalDigits && !m_wrap; }
    void paintEqualDigits(QPainter &painter) const;

    QString m_text;
    DynamicColor m_color;
    bool m_wrap;
    bool m_equalDigits = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
