#pragma once

#include "ui/onboarding/model/SignInEnvironment.h"
#include "ui/screenparts/PermissionStatus.h"

#include <functional>

class CaptureController;
class Clipboard;
class ImageFolder;
class LibraryLists;
class QSettings;
class SyncState;
struct KitContext;

// What the welcome window takes from the shell. The shell owns all of it and outlives the
// window.
struct WelcomeEnvironment
{
    // The parts of the model that the window follows.
    LibraryLists &lists;
    SyncState &syncState;
    const ImageFolder &images;
    CaptureController &capture;
    QSettings &settings;
    const KitContext &kit;
    PermissionStatus::Sources permissions;
    SignInEnvironment signIn;
    SignInParts signInParts;
    // Where "Copy the link" writes; none writes nothing.
    Clipboard *clipboard = nullptr;
    // Shows the quick panel with an empty query.
    std::function<void()> showQuickPanel;
    std::function<void()> openLibrary;
    // Whether the steps may slide and the card fade in.
    std::function<bool()> motion = [] { return true; };
};
