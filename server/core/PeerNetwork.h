#pragma once

#include <QHostAddress>

// What counts as one peer when limits are kept per address: an IPv4 address (also when it
// arrives mapped into IPv6), or an IPv6 address's /64, which one subscriber usually holds
// whole.
namespace PeerNetwork {

QHostAddress of(const QHostAddress &address);

} // namespace PeerNetwork
