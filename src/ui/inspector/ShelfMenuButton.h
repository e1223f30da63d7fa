#pragma once

#include "clips/Clip.h"

#include <QToolButton>

class QLabel;

#include <functional>
#include <optional>

// The editable shelf line: "On Ideas · by you  Move…", a plain button that opens the menu
// of shelves.
class ShelfMenuButton : public QToolButton
{
    Q_OBJECT

public:
    ShelfMenuButton(const Clip &clip, std::function<void(std::optional<Collection>)> setShelf,
                    QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintMoveUnderline(QPainter &painter) const;

    QLabel *m_move = nullptr;
};
