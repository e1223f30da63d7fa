#pragma once

#include "platform/ApplicationIdResolver.h"
#include "platform/FrontWindow.h"

// The application in front, named by its application identifier.
class FrontApplication
{
public:
    FrontApplication(const FrontWindow &frontWindow, const ApplicationIdResolver &resolver);

    // None when no application window has the focus.
    std::optional<QString> identifier() const;

private:
    const FrontWindow &m_frontWindow;
    const ApplicationIdResolver &m_resolver;
};
