/*
 * Maps each highlight role to its theme colour; Plain maps to nothing, so the caller keeps its own
 * text colour.
 */
#include "ui/kit/CodeColours.h"

#include "ui/kit/Theme.h"

namespace CodeColours {

std::optional<DynamicColor> of(CodeHighlight::Role role)
{
    switch (role) {
    case CodeHighlight::Role::Plain:
        return std::nullopt;
    case CodeHighlight::Role::Keyword:
        return Theme::Platform::purple;
    case CodeHighlight::Role::TypeName:
        return Theme::Platform::teal;
    case CodeHighlight::Role::String:
        return Theme::Platform::red;
    case CodeHighlight::Role::Punctuation:
        return Theme::secondary;
    }
    // Reached only for a value outside the enum's named roles.
    return std::nullopt;
}

} // namespace CodeColours
