/*
 * Fills a buffer from getrandom in a loop, since one call may return fewer bytes than asked, and
 * builds version 4 UUIDs from sixteen such bytes.
 */
#include "base/SecureRandom.h"

#include <cerrno>
#include <sys/random.h>
#include <system_error>

namespace SecureRandom {

QByteArray bytes(qsizetype count)
{
    QByteArray buffer(count, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < count) {
        const ssize_t got = getrandom(buffer.data() + filled, size_t(count - filled), 0);
        if (got < 0) {
            // An interrupted call is retried; any other error ends the call with an exception.
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += got;
    }
    return buffer;
}

QUuid uuid()
{
    QByteArray raw = bytes(16);
    // Only the version nibble of byte 6 and the top two bits of byte 8 are forced; the other 122
    // bits stay random.
    raw[6] = char((raw[6] & 0x0F) | 0x40); // version 4
    raw[8] = char((raw[8] & 0x3F) | 0x80); // RFC 4122 variant
    return QUuid::fromRfc4122(raw);
}

} // namespace SecureRandom
