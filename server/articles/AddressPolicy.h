#pragma once

#include <QHostAddress>

// Which addresses the page fetcher may connect to: public ones only. Private, loopback,
// link-local, shared, multicast and reserved ranges are refused, so that a saved link
// cannot reach into the server's own network; tests may allow loopback.
class AddressPolicy
{
public:
    explicit AddressPolicy(bool allowLoopback = false);

    bool allows(const QHostAddress &address) const;

private:
    bool m_allowLoopback;
};
