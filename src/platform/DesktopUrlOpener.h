#pragma once

#include "platform/UrlOpener.h"

// Opens checked addresses with the desktop's default handler.
class DesktopUrlOpener final : public UrlOpener
{
protected:
    bool launch(const QUrl &address) override;
};
