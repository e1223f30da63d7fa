#pragma once

#include "ui/onboarding/model/SignInEnvironment.h"
#include "ui/screenparts/PermissionStatus.h"

class QObject;
struct ShellContext;

// What the sign-in and permission screens read from the running application, for the
// registrations that make those screens.

// The configured server, this user's token store, and the shell's router to the browser.
SignInEnvironment signInEnvironment(ShellContext &context);
// The model's engine, account operations and sync state.
SignInParts signInParts(ShellContext &context);

// Copies from the capture controller, trust from the X server's XTest extension, and
// notifications from the session bus; what needs an owner is owned by owner.
PermissionStatus::Sources permissionSources(ShellContext &context, QObject *owner);
