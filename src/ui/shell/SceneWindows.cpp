/*
 * Opens and tracks the shell's top-level windows. Named windows come from the registry's makers
 * and are kept by name; readers are kept by clip id. Both maps hold QPointers, so a window
 * destroyed elsewhere reads as absent. Asking for a live window only brings it forward. A new one
 * gets Ctrl+W and the application shortcuts, is sized and centred on the screen under the pointer,
 * then brought forward. The destructor deletes the windows still alive.
 */
#include "ui/shell/SceneWindows.h"

#include "base/Log.h"
#include "library/LibraryModel.h"
#include "store/LibraryStore.h"
#include "ui/kit/ScreenRoom.h"
#include "ui/kit/WindowFront.h"
#include "ui/shell/ShellContext.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

constexpr QSize readerSize(780, 900);
constexpr QSize readerMinimum(560, 600);

} // namespace

SceneWindows::SceneWindows(const ShellRegistry &registry, ShellContext &context,
                           ShortcutsMaker shortcuts, QObject *parent)
    : QObject(parent)
    , m_registry(registry)
    , m_context(context)
    , m_shortcuts(std::move(shortcuts))
{}

SceneWindows::~SceneWindows()
{
    // A window already destroyed, such as a reader deleted on close, leaves a null QPointer, and
    // deleting null does nothing.
    for (const QPointer<QWidget> &window : std::as_const(m_windows))
        delete window.data();
    for (const QPointer<QWidget> &window : std::as_const(m_readers))
        delete window.data();
}

QWidget *SceneWindows::existing(const QString &name) const
{
    // value() on an unknown name gives a null QPointer, so an unknown window and a destroyed one
    // both return null.
    return m_windows.value(name).data();
}

QWidget *SceneWindows::open(const QString &name)
{
    if (QWidget *window = existing(name)) {
        WindowFront::bring(window);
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
    // Inserting replaces a stale entry whose window was destroyed.
    m_windows.insert(name, window);
    placeOnPointerScreen(window);
    WindowFront::bring(window);
    return window;
}

QWidget *SceneWindows::openReader(const QUuid &clip)
{
    if (QWidget *window = m_readers.value(clip).data()) {
        WindowFront::bring(window);
        return window;
    }
    if (!m_registry.reader()) {
        qCInfo(Log::ui, "the reader is not available in this build");
        return nullptr;
    }
    // A failed store read is logged and treated like a clip that was not found.
    const std::optional<Clip> found =
        logged("reader", [&] { return m_context.model.store().clip(clip); }).value_or(std::nullopt);
    // A clip that cannot be read gives an empty window.
    QWidget *window = found ? m_registry.reader()(m_context, *found) : new QWidget;
    // The size limits apply to made and empty readers alike, before placement reads them.
    window->resize(readerSize);
    window->setMinimumSize(readerMinimum);
    // Deleting on close nulls the QPointer in m_readers, so the next request for that clip makes a
    // fresh reader.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (window->windowTitle().trimmed().isEmpty())
        window->setWindowTitle(QObject::tr("Reader"));
    installShortcuts(window);
    m_readers.insert(clip, window);
    placeOnPointerScreen(window);
    WindowFront::bring(window);
    return window;
}

QRect SceneWindows::placement(QSize wanted, QSize minimum, QMargins frame, QRect area)
{
    // Example: wanted 780×900, minimum 560×600, a frame with only a 30-pixel top, area 1920×800 at
    // the origin. The room inside the frame is 1920×770, so size becomes 780×770. The framed
    // 780×800 centres with its top-left at (570,0), and the result starts at (570,30).
    const QSize size = wanted.boundedTo(area.size().shrunkBy(frame)).expandedTo(minimum);
    QRect framed(QPoint(), size.grownBy(frame));
    framed.moveCenter(area.center());
    // A window larger than the screen keeps its title bar on it.
    framed.moveTopLeft(
        QPoint(std::max(framed.left(), area.left()), std::max(framed.top(), area.top())));
    // Adding back the frame's left and top gives the window's own area rather than its frame's.
    return QRect(framed.topLeft() + QPoint(frame.left(), frame.top()), size);
}

void SceneWindows::placeOnPointerScreen(QWidget *window)
{
    // Falls back to the primary screen when the pointer is on none; with no screen at all the
    // window keeps its position and size.
    const QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = ScreenRoom::frameOf(window);
    // The size showing would give it: its own, or the one its content asks for.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QRect placed =
        placement(window->size(), window->minimumSize(), frame, screen->availableGeometry());
    window->resize(placed.size());
    // A top-level window's position is its frame's.
    window->move(placed.topLeft() - QPoint(frame.left(), frame.top()));
}

void SceneWindows::installShortcuts(QWidget *window) const
{
    // Parented to the window, the action is deleted with it.
    auto *close = new QAction(window);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // With window context, Ctrl+W in one window closes only that window.
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, window, &QWidget::close);
    window->addAction(close);
    if (!m_shortcuts)
        return;
    // Each window gets its own set of actions, each narrowed to that window, so the same key in
    // two open windows does not clash.
    for (QAction *action : m_shortcuts(window)) {
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
    }
}

#include "moc_SceneWindows.cpp"
