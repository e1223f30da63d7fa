#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QScrollArea;
class QStackedWidget;
class QToolButton;

// The settings window: a row of tabs, each a symbol over its title, and the chosen tab's
// form below. 500 wide; its height follows the tab, up to the room the screen has for it,
// past which the tab scrolls. A tab is made the first time it is chosen, and leaves the
// screen when another one is.
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 500;

    struct Tab
    {
        QString title;
        QString symbol;
        std::function<QWidget *()> make;
    };

    explicit SettingsWindow(QList<Tab> tabs, QWidget *parent = nullptr);

    // The height a tab asks for at the given width.
    static int tabHeight(const QWidget *tab, int width);

    int current() const { return m_current; }
    void choose(int index);
    QWidget *tab(int index) const;
    QToolButton *tabButton(int index) const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fitHeight();
    void paintIcons();
    void styleScrollBar();

    QList<Tab> m_tabs;
    QList<QWidget *> m_made;
    QList<QToolButton *> m_buttons;
    QButtonGroup *m_group;
    QScrollArea *m_scroll;
    QStackedWidget *m_stack;
    int m_current = -1;
};
