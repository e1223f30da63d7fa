#pragma once

#include "platform/UrlOpener.h"

#include <QList>

// Keeps the addresses that passed the checks instead of opening them.
class FakeUrlOpener final : public UrlOpener
{
public:
    QList<QUrl> launched;
    bool answers = true;

protected:
    bool launch(const QUrl &address) override
    {
        launched.append(address);
        return answers;
    }
};
