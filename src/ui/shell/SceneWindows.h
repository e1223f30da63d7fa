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
// "library"), made by their registered makers, kept, raised again when asked for; and one
// reader window per clip. A window whose maker is not registered yet is not opened: the
// request is logged. No window has a menu bar: each takes the application's shortcuts as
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

private:
    void present(QWidget *window);
    void installShortcuts(QWidget *window) const;

    const ShellRegistry &m_registry;
    ShellContext &m_context;
    ShortcutsMaker m_shortcuts;
    QHash<QString, QPointer<QWidget>> m_windows;
    QHash<QUuid, QPointer<QWidget>> m_readers;
};
