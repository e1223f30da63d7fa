#pragma once

#include <QMenu>

// A menu whose entries may be marked destructive: such an entry is drawn in the desktop's red
// (white on the highlight, as any entry), so that "Delete" at the menu's end reads as the one
// that loses something. Qt menus have no roles, so the mark is a property of the action.
class KitMenu : public QMenu
{
    Q_OBJECT

public:
    explicit KitMenu(QWidget *parent = nullptr);

    static void markDestructive(QAction *action);
    static bool isDestructive(const QAction *action);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
};
