/*
 * Maps each permission state to what its row shows: a label translated under the "PermissionRow"
 * context, a theme colour for the dot, and whether the row's control should be visible.
 */
#include "ui/screenparts/PermissionLook.h"

#include "ui/kit/Theme.h"

#include <QCoreApplication>

using State = PermissionStatus::State;

QString PermissionLook::label(State state)
{
    switch (state) {
    case State::Granted:
        return QCoreApplication::translate("PermissionRow", "On");
    case State::Pending:
        return QCoreApplication::translate("PermissionRow", "Not yet");
    case State::Blocked:
        return QCoreApplication::translate("PermissionRow", "Blocked");
    case State::NotNeeded:
        return QCoreApplication::translate("PermissionRow", "Not needed");
    }
    // Reached only if the value matches none of the four states, which gives an empty label.
    return {};
}

DynamicColor PermissionLook::dot(State state)
{
    switch (state) {
    case State::Pending:
        return Theme::Platform::orange;
    case State::Blocked:
        return Theme::Platform::red;
    case State::Granted:
    case State::NotNeeded:
        break;
    }
    // Granted and NotNeeded both end up green, since neither leaves anything for the user to do.
    return Theme::Platform::green;
}

bool PermissionLook::offersAction(State state)
{
    return state == State::Pending || state == State::Blocked;
}
