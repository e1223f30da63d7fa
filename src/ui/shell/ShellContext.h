#pragma once

#include <QString>
#include <QUuid>

#include <functional>

class CaptureController;
class Clipboard;
class KeyGrabber;
class InstallRequests;
class LibraryLists;
class LibraryModel;
class QSettings;
class QuickPanelHost;
class SyncState;
class ThemeAppearance;
class URLRouter;
class UrlOpener;
struct KitContext;

// Everything the shell shares with the screens it hosts. The application owns all of it
// and outlives every screen.
struct ShellContext
{
    LibraryModel &model;
    // The parts of the model that the screens follow.
    LibraryLists &lists;
    SyncState &syncState;
    InstallRequests &installs;
    CaptureController &capture;
    QSettings &settings;
    const KitContext &kit;
    ThemeAppearance &appearance;
    UrlOpener &opener;
    URLRouter &router;
    // None off X11.
    KeyGrabber *keyGrabber = nullptr;
    // Set once the quick panel exists.
    QuickPanelHost *quickPanel = nullptr;
    // Opens one of the named windows ("library", "skills", "welcome", "settings") and
    // brings the application to the front.
    std::function<void(const QString &name)> openWindow;
    // Opens the reader of one clip.
    std::function<void(const QUuid &clip)> openReader;
    // The system clipboard, which capture reads and pastes write.
    Clipboard *clipboard = nullptr;
    // Asks the update feed now and tells the answer; empty when no feed is configured.
    std::function<void()> checkForUpdates;
};
