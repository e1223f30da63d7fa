/*
 * Names the focused application by asking the front window and then the resolver.
 */
#include "platform/FrontApplication.h"

FrontApplication::FrontApplication(const FrontWindow &frontWindow,
                                   const ApplicationIdResolver &resolver)
    : m_frontWindow(frontWindow)
    , m_resolver(resolver)
{}

std::optional<QString> FrontApplication::identifier() const
{
    const std::optional<AppWindow> window = m_frontWindow.frontWindow();
    // The resolver is asked only when a window has the focus, and its own empty result is returned
    // as it is.
    return window ? m_resolver.identifierFor(*window) : std::nullopt;
}
