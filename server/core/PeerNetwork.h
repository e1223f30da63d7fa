#pragma once

#include <QHostAddress>

// What counts as one peer when limits are kept per address: an IPv4 address (also when it
// arrives mapped into IPv6), or an IPv6 address's /64, which one subscriber usually holds
// whole.
namespace PeerNetwork {

QHostAddress of(const QHostAddress &address);
// What orders eviction and holds a part of each total: an IPv4 address, or an IPv6 address's
// /48, which one site or carrier usually holds.
QHostAddress siteOf(const QHostAddress &address);

} // namespace PeerNetwork
