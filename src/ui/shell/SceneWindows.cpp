#include "ui/shell/SceneWindows.h"

#include "clips/Log.h"
#include "library/LibraryModel.h"
#include "store/LibraryStore.h"
#include "ui/shell/ShellContext.h"

#include <QAction>

SceneWindows::SceneWindows(const ShellRegistry &registry, ShellContext &context,
                           ShortcutsMaker shortcuts, QObject *parent)
    : QObject(parent)
    , m_registry(registry)
    , m_context(context)
    , m_shortcuts(std::move(shortcuts))
{}

SceneWindows::~SceneWindows()
{
    for (const QPointer<QWidget> &window : std::as_const(m_windows))
        delete window.data();
    for (const QPointer<QWidget> &window : std::as_const(m_readers))
        delete window.data();
}

QWidget *SceneWindows::existing(const QString &name) const
{
    return m_windows.value(name).data();
}

QWidget *SceneWindows::open(const QString &name)
{
    if (QWidget *window = existing(name)) {
        present(window);
        return window;
    }
    const ShellRegistry::WindowMaker *maker = m_registry.window(name);
    if (!maker) {
        qCInfo(Log::ui, "window \"%s\" is not available in this build", qPrintable(name));
        return nullptr;
    }
    QWidget *window = (*maker)(m_context);
    if (!window) {
        qCWarning(Log::ui, "window \"%s\" could not be made", qPrintable(name));
        return nullptr;
    }
    installShortcuts(window);
    m_windows.insert(name, window);
    present(window);
    return window;
}

QWidget *SceneWindows::openReader(const QUuid &clip)
{
    if (QWidget *window = m_readers.value(clip).data()) {
        present(window);
        return window;
    }
    if (!m_registry.reader()) {
        qCInfo(Log::ui, "the reader is not available in this build");
        return nullptr;
    }
    const std::optional<Clip> found =
        logged("reader", [&] { return m_context.model.store().clip(clip); }).value_or(std::nullopt);
    // A clip that cannot be read gives an empty window.
    QWidget *window = found ? m_registry.reader()(m_context, *found) : new QWidget;
    if (!found)
        window->resize(780, 900);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (window->windowTitle().isEmpty())
        window->setWindowTitle(QObject::tr("Reader"));
    installShortcuts(window);
    m_readers.insert(clip, window);
    present(window);
    return window;
}

void SceneWindows::present(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void SceneWindows::installShortcuts(QWidget *window) const
{
    auto *close = new QAction(window);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, window, &QWidget::close);
    window->addAction(close);
    if (!m_shortcuts)
        return;
    for (QAction *action : m_shortcuts(window)) {
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
    }
}
