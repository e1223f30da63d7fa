#pragma once

#include <QWidget>

// A key's name on a faint rounded cap.
class KeyCap : public QWidget
{
    Q_OBJECT

public:
    enum class Style {
        // Small, as the quick panel's footer hints and badges show keys.
        Hint,
        // One key of the hot key as the welcome window spells it: at least 44 by 40 px,
        // wider for a long name such as "Shift".
        Large,
    };

    static constexpr int largeMinimumWidth = 44;
    static constexpr int largeHeight = 40;

    KeyCap(const QString &keys, Style style, QWidget *parent = nullptr);

    const QString &keys() const { return m_keys; }
    Style style() const { return m_style; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_keys;
    Style m_style;
};
