#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

// The buttons and fields under root that draw in another face than family, named by their
// texts: stock widgets left to the desktop's face stand out beside the interface's.
inline QStringList widgetsInAnotherFace(const QWidget &root, const QString &family)
{
    QStringList names;
    for (const QWidget *widget : root.findChildren<QWidget *>()) {
        QString name;
        if (auto *button = qobject_cast<const QAbstractButton *>(widget))
            name = button->text();
        else if (auto *field = qobject_cast<const QLineEdit *>(widget))
            name = field->placeholderText();
        else
            continue;
        const QString drawn = QFontInfo(widget->font()).family();
        if (drawn != family)
            names.append(QStringLiteral("%1 (%2)").arg(name, drawn));
    }
    return names;
}

// The most opaque pixel of a widget drawn on nothing, without its ground: the colour of its
// text or symbol where a stroke covers a whole pixel, with that colour's own opacity.
inline QColor solidestInk(QWidget &widget)
{
    QImage picture(widget.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    widget.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    QColor solidest(Qt::transparent);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y).alpha() > solidest.alpha())
                solidest = picture.pixelColor(x, y);
    return solidest;
}
