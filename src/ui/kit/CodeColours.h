#pragma once

#include "ui/kit/CodeHighlight.h"
#include "ui/kit/DynamicColor.h"

#include <optional>

// The colours of highlighted code, the same in rows, cards and the inspector.
namespace CodeColours {

// The colour of a role; nothing for plain words, which take the surrounding text's.
std::optional<DynamicColor> of(CodeHighlight::Role role);

} // namespace CodeColours
