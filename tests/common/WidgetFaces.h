#pragma once

#include <QAbstractButton>
#include <QFontInfo>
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
