#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// The application's two button looks on one button: Ink, a dark capsule for the main
// action, and Ghost, a faint capsule for the others. Both shrink a little while pressed.
class ActionButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Style { Ink, Ghost };

    static constexpr int capsuleHeight = 32;

    explicit ActionButton(const QString &text, Style style = Style::Ink, QWidget *parent = nullptr);

    // 13 design points, semibold: the font of every action button.
    static QFont actionFont();

    Style style() const { return m_style; }
    void setStyle(Style style);

    // 0 at rest, 1 fully pressed; follows the press over a tenth of a second.
    qreal pressAmount() const { return m_press; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void animatePress(bool down);
    int horizontalPadding() const;

    Style m_style;
    QVariantAnimation *m_pressAnimation;
    qreal m_press = 0;
};
