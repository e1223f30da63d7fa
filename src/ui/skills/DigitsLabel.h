#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

// One line of text whose digits take equal room, so a count that changes does not shake the
// words after it.
class DigitsLabel : public QWidget
{
    Q_OBJECT

public:
    DigitsLabel(const QFont &font, DynamicColor color, QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    DynamicColor m_color;
};
