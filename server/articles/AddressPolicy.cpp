/*
 * Decides whether the page fetcher may connect to an address. IPv4-mapped IPv6 addresses are first
 * unwrapped to IPv4, and a null address is refused. Loopback is then decided by the constructor
 * flag alone. Any other address is refused if it lies in one of the listed special-use ranges or
 * is the broadcast address.
 */
#include "server/articles/AddressPolicy.h"

#include <QList>

#include <algorithm>

namespace {

using Subnet = QPair<QHostAddress, int>;

const QList<Subnet> &refusedSubnets()
{
    // The list is parsed once, on first use, through a function-local static, which C++
    // initialises only once even under concurrent calls.
    static const QList<Subnet> subnets = [] {
        QList<Subnet> list;
        for (const char *cidr :
             {"0.0.0.0/8",     "10.0.0.0/8",      "100.64.0.0/10",  "169.254.0.0/16",
              "172.16.0.0/12", "192.0.0.0/24",    "192.0.2.0/24",   "192.168.0.0/16",
              "198.18.0.0/15", "198.51.100.0/24", "203.0.113.0/24", "224.0.0.0/4",
              "240.0.0.0/4",   "::/128",          "64:ff9b::/96",   "100::/64",
              "2001:db8::/32", "fc00::/7",        "fe80::/10",      "fec0::/10",
              "ff00::/8"})
            list.append(QHostAddress::parseSubnet(QLatin1String(cidr)));
        return list;
    }();
    return subnets;
}

const QList<Subnet> &loopbackSubnets()
{
    // Loopback is kept apart from the refused ranges because its verdict depends on the flag
    // rather than being fixed.
    static const QList<Subnet> subnets{QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8")),
                                       QHostAddress::parseSubnet(QStringLiteral("::1/128"))};
    return subnets;
}

bool inAny(const QHostAddress &address, const QList<Subnet> &subnets)
{
    return std::any_of(subnets.begin(), subnets.end(),
                       [&address](const Subnet &subnet) { return address.isInSubnet(subnet); });
}

// An IPv4 address written as IPv6 (::ffff:a.b.c.d) is judged as the IPv4 address.
QHostAddress unmapped(const QHostAddress &address)
{
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4) : address;
}

} // namespace

AddressPolicy::AddressPolicy(bool allowLoopback)
    : m_allowLoopback(allowLoopback)
{}

bool AddressPolicy::allows(const QHostAddress &address) const
{
    const QHostAddress judged = unmapped(address);
    // A default-constructed or unparsed address is refused outright.
    if (judged.isNull())
        return false;
    if (inAny(judged, loopbackSubnets()))
        return m_allowLoopback;
    // The limited broadcast address is refused by name besides the listed ranges.
    return !inAny(judged, refusedSubnets()) && judged != QHostAddress::Broadcast;
}
