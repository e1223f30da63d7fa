#pragma once

#include "clips/Clip.h"
#include "clips/CopyEvent.h"

#include <optional>

// Turns one read of the clipboard into a new clip with its kind, secret reason,
// content hash and filing state. Pure: no input or output, no clock.
namespace Intake {

// Nothing only for a text copy that is empty once trimmed. Only text copies are
// classified; file and image copies are never secret here.
std::optional<Clip> clip(const CopyEvent &event);

} // namespace Intake
