#pragma once

#include "ui/kit/DynamicColor.h"

#include <QAbstractButton>

class QTimer;
class QVariantAnimation;

// The application's button looks on one button: Ink, a dark capsule for the main action;
// Standard, the desktop's ordinary push button, a paper capsule with a hairline edge; and
// Ghost, a faint capsule for the quiet others. All shrink a little while pressed.
// A busy button turns a small spinner before its title, where an icon would stand.
class ActionButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Style { Ink, Standard, Ghost };

    static constexpr int capsuleHeight = 32;

    explicit ActionButton(const QString &text, Style style = Style::Ink, QWidget *parent = nullptr);

    // 13 design points, semibold: the font of every action button.
    static QFont actionFont();

    // Draws the look without a widget, for buttons that painted rows find by position: the
    // capsule pressed by the given amount (0 to 1) and the title centred in it.
    static void paintPlain(QPainter &painter, const QRectF &bounds, const QString &text,
                           Style style, qreal press, Appearance appearance);
    // The width such a button needs for its title.
    static int plainWidth(const QString &text, Style style);

    Style style() const { return m_style; }
    void setStyle(Style style);
    // A symbol before the title, drawn in the title's colour in either appearance; an empty
    // name takes it away.
    void setSymbol(const QString &symbol);
    const QString &symbol() const { return m_symbol; }

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    // 0 at rest, 1 fully pressed; follows the press over a tenth of a second.
    qreal pressAmount() const { return m_press; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void animatePress(bool down);
    void followFocus(QWidget *previous, QWidget *now);
    // Scales the painter for the press and fills the capsule; the painter stays scaled.
    static void paintCapsule(QPainter &painter, const QRectF &bounds, Style style, qreal press,
                             Appearance appearance);
    static int horizontalPadding(Style style);
    // What stands before the title: the spinner while busy, else the symbol or the icon.
    bool hasLead() const;
    // The lead's room: its side, and the gap to a title when there is one.
    qreal leadWidth(const QString &title) const;
    void paintLead(QPainter &painter, const QRectF &place, const QColor &foreground) const;

    Style m_style;
    QString m_symbol;
    QVariantAnimation *m_pressAnimation;
    QTimer *m_spin;
    bool m_busy = false;
    qreal m_press = 0;
    // Focus moved here by the keyboard from another widget of the window, the only kind the
    // ring shows: a window that opens gives its first button focus with the Tab reason too.
    bool m_keyboardFocus = false;
    bool m_tabbedTo = false;
};
