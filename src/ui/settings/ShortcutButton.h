#pragma once

#include <QPushButton>

// A push button whose title gives every digit the room of a zero, so a shortcut such as
// Ctrl+1 keeps its place when it becomes Ctrl+8.
class ShortcutButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ShortcutButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
