#pragma once

#include <QWidget>

// "Copied" with a check mark on a capsule, shown after a clip was put on the clipboard.
// Passes every click through.
class HUDLabel : public QWidget
{
    Q_OBJECT

public:
    enum class Style {
        // Translucent paper with a hairline edge, laid over the card that was copied.
        Overlay,
        // Paper on an ink capsule, alone in the notice window.
        Solid,
    };

    explicit HUDLabel(Style style, const QString &text = QString(), QWidget *parent = nullptr);

    Style style() const { return m_style; }
    const QString &text() const { return m_text; }
    void setText(const QString &text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont noticeFont() const;
    void paintCapsule(QPainter &painter) const;

    Style m_style;
    QString m_text;
};
