#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>

#include <functional>

class QMenu;
class QSystemTrayIcon;

// The application's mark in the tray: a StatusNotifierItem where the desktop has a
// watcher for them, else an XEmbed icon. Drawn faint while capture is paused. A click asks
// for the panel; a context menu serves hosts that only show menus.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    static constexpr qreal pausedOpacity = 0.4;

    struct Actions
    {
        std::function<void(const QRect &anchor)> togglePanel;
        std::function<void()> quickPaste;
        std::function<void()> openLibrary;
        std::function<void()> quit;
    };

    explicit TrayIcon(Actions actions, QObject *parent = nullptr);
    ~TrayIcon() override;

    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    QString accessibleLabel() const;
    // True while a tray shows the icon.
    bool isShown() const;

    // The tray's own balloon, where the desktop has no notification service.
    void showMessage(const QString &title, const QString &body);

    // The tray mark at an opacity, in the usual tray sizes.
    static QIcon mark(qreal opacity);

signals:
    void messageClicked();

private:
    Actions m_actions;
    QSystemTrayIcon *m_icon;
    QMenu *m_menu;
    bool m_paused = false;
};
