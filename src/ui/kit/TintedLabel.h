#pragma once

#include "ui/kit/DynamicColor.h"

#include <QLabel>

class QPainter;

// Plain text in a theme colour resolved when it is drawn, so it follows the appearance; a
// line too narrow for its text ends in an ellipsis. Outside text (a site, an address, an
// application's name) is never read as markup. A line may give its digits equal room, so a
// count that changes does not shake the words after it.
class TintedLabel : public QLabel
{
    Q_OBJECT

public:
    enum class Sizing {
        // A label's usual room: its whole text, wrapped when word wrap is on.
        Natural,
        // One line that asks for its text's width but gives it all up, eliding.
        Line,
        // Wraps at word boundaries; asks for some thirty characters' width and takes ten.
        Paragraph,
    };

    TintedLabel(const QString &text, const QFont &font, DynamicColor color,
                QWidget *parent = nullptr);
    TintedLabel(const QString &text, const QFont &font, DynamicColor color, Sizing sizing,
                QWidget *parent = nullptr);

    // On one line only: a wrapping label keeps the font's own digits.
    void setEqualDigits(bool equal);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int flags() const;
    bool equalDigits() const { return m_equalDigits && !wordWrap(); }
    void paintEqualDigits(QPainter &painter) const;

    DynamicColor m_color;
    Sizing m_sizing;
    bool m_equalDigits = false;
};
