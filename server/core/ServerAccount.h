#pragma once

#include <QString>

#include <optional>

// The account a request acts for: what the router and the endpoints know of who asks.
struct ServerAccount
{
    QString id;
    std::optional<QString> email;
    bool anonymous = true;
};
