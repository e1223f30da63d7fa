/*
 * Runs the picture sequence as a chain of clock waits, each callback scheduling the next step and
 * the newest wait replacing the last in m_wait. run makes the folder and poll looks for the
 * library window every pollInterval. After a size from settings is applied and the windows have
 * settled, the visible windows are grabbed, then each gallery screen and the menu are rendered off
 * screen. The quick panel is opened and grabbed, and finish exits. Write failures set m_failed
 * instead of stopping, so the run always reaches its end unless the folder cannot be made.
 */
#include "ui/shell/SnapshotRunner.h"

#include "base/Log.h"
#include "ui/kit/Theme.h"
#include "ui/quickpanel/QuickPanelView.h"
#include "ui/shell/QuickPanelHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Null for windows that have no top-level widget.
QWidget *widgetOf(QWindow *window)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

QWidget *libraryWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == SnapshotRunner::libraryTitle)
            return widget;
    }
    return nullptr;
}

} // namespace

SnapshotRunner::SnapshotRunner(QString folder, QSettings &settings, QuickPanelHost &quickPanel,
                               Maker menu, Gallery gallery, Clock &clock, Exit exit,
                               QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_settings(settings)
    , m_quickPanel(quickPanel)
    , m_menu(std::move(menu))
    , m_gallery(std::move(gallery))
    , m_clock(clock)
    , m_exit(std::move(exit))
{}

SnapshotRunner::~SnapshotRunner() = default;

// For example "1280x800" gives 1280 by 800 and "1280.6x800" rounds to 1281. "1280X800" is one
// unreadable piece and "1x2x3" has three numbers, so both give none.
std::optional<QSize> SnapshotRunner::windowSize(const QString &text)
{
    QList<double> numbers;
    for (const QString &piece : text.split(u'x', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double value = piece.toDouble(&ok);
        if (ok)
            numbers.append(value);
    }
    if (numbers.size() != 2)
        return std::nullopt;
    return QSize(qRound(numbers[0]), qRound(numbers[1]));
}

// For example "Settings / General" becomes "Settings---General", and an empty title at index 3
// gives "window3".
QString SnapshotRunner::label(const QString &title, int index)
{
    if (title.isEmpty())
        return u"window"_s + QString::number(index);
    QString label = title;
    return label.replace(u' ', u'-').replace(u'/', u'-');
}

void SnapshotRunner::run()
{
    // mkpath succeeds for a folder that already exists; on failure the run ends at once with
    // status 1.
    if (!QDir().mkpath(m_folder)) {
        qCCritical(Log::ui, "snapshot folder %s cannot be made", qPrintable(m_folder));
        m_exit(1);
        return;
    }
    poll(0);
}

void SnapshotRunner::poll(int count)
{
    // count starts at 0, so on the 16th tick (count 15, about 8 s) the run goes on even without
    // the library window; then the owed library picture is missing and finish returns 1.
    m_wait = m_clock.after(pollInterval, [this, count] {
        if (libraryWindow() || count + 1 >= polls)
            picturesOfLibrary();
        else
            poll(count + 1);
    });
}

void SnapshotRunner::picturesOfLibrary()
{
    const QVariant stored = m_settings.value(windowSizeKey);
    // The size is applied only when the setting exists, reads as two numbers and the window is
    // found.
    if (stored.isValid()) {
        const std::optional<QSize> size = windowSize(stored.toString());
        QWidget *library = libraryWindow();
        if (size && library)
            library->resize(*size);
    }
    m_wait = m_clock.after(settleTime, [this] {
        capture(u"library"_s);
        // libraryTitle is not empty, so label ignores the index and the owed name matches the one
        // capture writes.
        owe(u"library"_s, libraryTitle);
        galleryPicture(0);
    });
}

void SnapshotRunner::galleryPicture(qsizetype index)
{
    // After the last gallery entry the menu panel is drawn, then the quick panel; an empty gallery
    // goes straight to the menu.
    if (index == m_gallery.size()) {
        drawn(u"menu-panel"_s, m_menu(), [this] { quickPanelPictures(); });
        return;
    }
    const auto &[name, make] = m_gallery.at(index);
    drawn(name, make(), [this, index] { galleryPicture(index + 1); });
}

void SnapshotRunner::drawn(const QString &name, QWidget *view, const std::function<void()> &next)
{
    // Laid out and painted off screen, on the drawer colour.
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Theme::drawer.resolve(view));
    view->setPalette(palette);
    view->adjustSize();
    view->show();
    m_wait = m_clock.after(pictureTime, [this, name, view, next] {
        // Scaled by pixelRatio 2: a 300 by 200 view gives a 600 by 400 image. The device pixel
        // ratio keeps rendering in logical coordinates.
        QImage image(view->size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(pixelRatio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view->render(&painter);
        painter.end();
        save(image, name);
        // The view is deleted before next runs, so the next step never sees it.
        delete view;
        next();
    });
}

void SnapshotRunner::quickPanelPictures()
{
    // With no stored query the panel opens with an empty one.
    m_quickPanel.show(m_settings.value(quickQueryKey).toString());
    m_wait = m_clock.after(pictureTime, [this] {
        capture(u"quick-panel"_s);
        owe(u"quick-panel"_s, QuickPanelView::windowTitle);
        finish();
    });
}

bool SnapshotRunner::capture(const QString &name)
{
    const QList<QWindow *> windows = QGuiApplication::topLevelWindows();
    bool written = true;
    // index is the position among all top-level windows and only shows in the name of an untitled
    // window.
    for (int index = 0; index < windows.size(); ++index) {
        QWindow *window = windows.at(index);
        QWidget *widget = window->isVisible() ? widgetOf(window) : nullptr;
        if (!widget || widget->testAttribute(Qt::WA_DontShowOnScreen))
            continue;
        // save is called before the &&, so every window is still written after an earlier failure.
        written =
            save(widget->grab().toImage(), name + u'-' + label(window->title(), index)) && written;
    }
    return written;
}

bool SnapshotRunner::save(const QImage &image, const QString &name)
{
    // A slash in a name would point into a folder of its own.
    const QString path = QDir(m_folder).filePath(QString(name).replace(u'/', u'-') + u".png"_s);
    // A null image counts as a write failure, as a failed save does.
    if (image.isNull() || !image.save(path, "PNG")) {
        qCCritical(Log::ui, "snapshot %s cannot be written", qPrintable(path));
        m_failed = true;
        return false;
    }
    return true;
}

void SnapshotRunner::owe(const QString &name, const QString &title)
{
    // Builds the path exactly as capture names that window's file, so finish can test for it.
    m_owed.append(QDir(m_folder).filePath(name + u'-' + label(title, 0) + u".png"_s));
}

void SnapshotRunner::finish()
{
    for (const QString &path : std::as_const(m_owed)) {
        if (!QFile::exists(path)) {
            qCCritical(Log::ui, "snapshot %s is missing", qPrintable(path));
            m_failed = true;
        }
    }
    // Status 1 if any write failed or any owed picture is missing, else 0.
    m_exit(m_failed ? 1 : 0);
}

#include "moc_SnapshotRunner.cpp"
