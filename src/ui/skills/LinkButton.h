#pragma once

#include <QAbstractButton>

// A borderless button: its title in the accent colour, dimmed while pressed.
class LinkButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit LinkButton(const QFont &font, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
