#pragma once

#include <QString>

#include <optional>

// The account a request acts for: what the router and the endpoints know of who asks.
struct ServerAccount
{
    QString id;
    std::optional<QString> email;
    bool anonymous = true;
    // The bearer's session is a sign-in's twin whose use now ends the other twin
    // (AccountStore::settleTwins), which BearerAuth does before the request is served.
    bool settlesTwins = false;
};
