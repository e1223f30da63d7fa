#pragma once

#include "ui/kit/DynamicColor.h"
#include "ui/screenparts/PermissionStatus.h"

#include <QString>

// How a permission row shows a state: its label, its dot, and whether the row offers its
// control at all (only while something is left for the user to do).
namespace PermissionLook {

QString label(PermissionStatus::State state);
DynamicColor dot(PermissionStatus::State state);
bool offersAction(PermissionStatus::State state);

} // namespace PermissionLook
