#pragma once

#include "ui/shell/ShellRegistry.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class QAction;

// The shell's top-level windows: one each of the named windows ("welcome", "skills",
// "library"), made by their registered makers, kept, brought back (a minimised one too) and
// raised again when asked for; and one reader window per clip. A window whose maker is not
// registered yet is not opened: the request is logged. Readers open "Reader", 780×900 at most,
// never under 560×600. No window has a menu bar: each takes the application's shortcuts as
// window shortcuts, and Ctrl+W closes it.
class SceneWindows : public QObject
{
    Q_OBJECT

public:
    // Makes the application's shortcuts, owned by the window given.
    using ShortcutsMaker = std::function<QList<QAction *>(QWidget *window)>;

    SceneWindows(const ShellRegistry &registry, ShellContext &context, ShortcutsMaker shortcuts,
                 QObject *parent = nullptr);
    ~SceneWindows() override;

    // The window, shown and raised; null when no maker is registered or it made nothing.
    QWidget *open(const QString &name);
    QWidget *openReader(const QUuid &clip);
    // The window if it was made and is still alive.
    QWidget *existing(const QString &name) const;

    // Where a new window goes on a screen's free area, given the frame the window manager
    // adds: centred, wholly inside and no larger than it, unless its minimum is larger;
    // then its title bar stays on the screen. The window's own area, without the frame.
    static QRect placement(QSize wanted, QSize minimum, QMargins frame, QRect area);

private:
    // A new window opens on the screen under the pointer.
    static void placeOnPointerScreen(QWidget *window);
    void installShortcuts(QWidget *window) const;

    const ShellRegistry &m_registry;
    ShellContext &m_context;
    ShortcutsMaker m_shortcuts;
    QHash<QString, QPointer<QWidget>> m_windows;
    QHash<QUuid, QPointer<QWidget>> m_readers;
};
