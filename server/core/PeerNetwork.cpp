#include "server/core/PeerNetwork.h"

namespace PeerNetwork {

namespace {

constexpr int subscriberPrefixBits = 64;

} // namespace

QHostAddress of(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        return QHostAddress(v4);
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address;
    Q_IPV6ADDR bytes = address.toIPv6Address();
    std::fill(std::begin(bytes.c) + subscriberPrefixBits / 8, std::end(bytes.c), quint8(0));
    return QHostAddress(bytes);
}

} // namespace PeerNetwork
