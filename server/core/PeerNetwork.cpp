/*
 * Reduces an address to the part that limits are kept by. An IPv4-mapped address becomes plain
 * IPv4, an IPv6 address keeps only its leading prefix bits with the rest zeroed, and any other
 * address is returned unchanged.
 */
#include "server/core/PeerNetwork.h"

namespace PeerNetwork {

namespace {

constexpr int subscriberPrefixBits = 64;
constexpr int sitePrefixBits = 48;

QHostAddress prefixOf(const QHostAddress &address, int bits)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        return QHostAddress(v4);
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address;
    Q_IPV6ADDR bytes = address.toIPv6Address();
    // Whole bytes are kept: 64 bits keeps the first eight bytes, 48 bits the first six.
    std::fill(std::begin(bytes.c) + bits / 8, std::end(bytes.c), quint8(0));
    return QHostAddress(bytes);
}

} // namespace

QHostAddress of(const QHostAddress &address)
{
    return prefixOf(address, subscriberPrefixBits);
}

QHostAddress siteOf(const QHostAddress &address)
{
    return prefixOf(address, sitePrefixBits);
}

} // namespace PeerNetwork
