/*
 * Streams a gzip-compressed tar archive through zlib and counts what tar would unpack, without
 * writing anything. check reads the file in 64 KiB pieces, inflates each into a fixed output
 * buffer and hands the inflated bytes to feed, which rebuilds 512-byte blocks. Each block is
 * either a header for readHeader, a data block to pass over (kept when it belongs to a pax
 * header), or an old GNU sparse extension block. State carried from block to block lets readHeader
 * use the same member size tar would use. A limit is enforced by throwing as soon as a count
 * passes it.
 */
#include "skills/ArchiveScan.h"

#include "skills/FileCalls.h"
#include "skills/SkillInstallError.h"

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

constexpr qsizetype blockSize = 512;
constexpr qsizetype bufferSize = 65536;
// Collected pax header bytes stop growing at this cap; a larger header is still skipped block by
// block.
constexpr qsizetype maxExtendedHeader = 1 << 20;

// Offsets and lengths within the 512-byte ustar header block.
constexpr qsizetype sizeField = 124;
constexpr qsizetype sizeFieldLength = 12;
constexpr qsizetype checksumField = 148;
constexpr qsizetype checksumFieldLength = 8;
constexpr qsizetype typeField = 156;
constexpr qsizetype sparseExtendedFlag = 482;  // in an old GNU sparse header
constexpr qsizetype sparseExtensionFlag = 504; // in each of its extension blocks

[[noreturn]] void throwTooLarge()
{
    throw SkillInstallError::extractFailed(QStringLiteral("archive too large"));
}

qint64 blocksFor(qint64 bytes)
{
    // Rounds up: 513 bytes need 2 blocks, and 0 bytes need none.
    return (bytes + blockSize - 1) / blockSize;
}

// A numeric header field: octal digits, or base-256 when the top bit of the first byte is
// set. Absent when it is neither.
std::optional<qint64> numberField(const char *field, qsizetype length)
{
    const auto byte = [field](qsizetype at) { return static_cast<unsigned char>(field[at]); };
    if ((byte(0) & 0x80) != 0) {
        if (byte(0) != 0x80)
            return std::nullopt; // negative, or too large to matter
        qint64 value = 0;
        for (qsizetype at = 1; at < length; ++at) {
            // Stops before the shift would push bits past the top of qint64.
            if (value > (std::numeric_limits<qint64>::max() >> 8))
                return std::nullopt;
            value = (value << 8) | byte(at);
        }
        return value;
    }
    qsizetype at = 0;
    // Leading spaces and NULs are padding.
    while (at < length && (field[at] == ' ' || field[at] == '\0'))
        ++at;
    qint64 value = 0;
    // For example, digits "1750" give 1*512 + 7*64 + 5*8 + 0 = 1000.
    for (; at < length && field[at] >= '0' && field[at] <= '7'; ++at) {
        if (value > (std::numeric_limits<qint64>::max() >> 3))
            return std::nullopt;
        value = value * 8 + (field[at] - '0');
    }
    // The digits must end at the field's end or at a space or NUL. Any other character makes the
    // field unreadable, so readHeader treats the block as no header.
    if (at < length && field[at] != ' ' && field[at] != '\0')
        return std::nullopt;
    return value;
}

bool isZeroBlock(const char *block)
{
    return std::all_of(block, block + blockSize, [](char byte) { return byte == 0; });
}

// tar accepts the sum of the header's bytes as unsigned or as signed characters, with the
// checksum field itself counted as spaces.
bool hasValidChecksum(const char *block)
{
    const auto stored = numberField(block + checksumField, checksumFieldLength);
    if (!stored)
        return false;
    qint64 unsignedSum = 0;
    qint64 signedSum = 0;
    for (qsizetype at = 0; at < blockSize; ++at) {
        // The 8 checksum bytes count as spaces, adding 8 × 32 = 256 to both sums.
        const bool inField = at >= checksumField && at < checksumField + checksumFieldLength;
        const char byte = inField ? ' ' : block[at];
        unsignedSum += static_cast<unsigned char>(byte);
        signedSum += static_cast<signed char>(byte);
    }
    return *stored == unsignedSum || *stored == signedSum;
}

bool isMetaHeader(char type)
{
    // Headers of these types describe other entries rather than being members. They are not
    // counted, and of them only 'x' is collected for a size.
    return type == 'x' || type == 'g' || type == 'X' || type == 'L' || type == 'K';
}

class Inflater
{
public:
    Inflater()
    {
        // Adding 16 to MAX_WBITS makes zlib expect a gzip wrapper.
        if (inflateInit2(&m_stream, 16 + MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
    }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;
    // inflateEnd frees zlib's state on every exit from check, including a throw.
    ~Inflater() { inflateEnd(&m_stream); }

    z_stream *stream() { return &m_stream; }

private:
    z_stream m_stream{};
};

class InputFile
{
public:
    explicit InputFile(const QString &path)
        : m_path(path)
        , m_descriptor(
              ::open(FileCalls::encoded(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        if (m_descriptor < 0)
            FileCalls::fail(QStringLiteral("open"), path);
        struct stat status
        {};
        if (::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            const int code = S_ISREG(status.st_mode) ? errno : EINVAL;
            ::close(m_descriptor);
            FileCalls::fail(QStringLiteral("open archive"), path, code);
        }
    }
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;
    ~InputFile() { ::close(m_descriptor); }

    qsizetype read(char *buffer, qsizetype size)
    {
        for (;;) {
            // Retries only on EINTR. A return of 0 means end of file, which ends the loop in
            // check.
            const ssize_t count = ::read(m_descriptor, buffer, size_t(size));
            if (count >= 0)
                return count;
            if (errno != EINTR)
                FileCalls::fail(QStringLiteral("read"), m_path);
        }
    }

private:
    QString m_path;
    int m_descriptor;
};

} // namespace

ArchiveScan::ArchiveScan(const ExtractLimits &limits)
    : m_limits(limits)
{}

void ArchiveScan::check(const QString &archive, const ExtractLimits &limits)
{
    InputFile file(archive);
    Inflater inflater;
    z_stream *stream = inflater.stream();
    ArchiveScan scan(limits);
    std::vector<char> input(bufferSize);
    std::vector<char> output(bufferSize);
    while (const qsizetype count = file.read(input.data(), bufferSize)) {
        stream->next_in = reinterpret_cast<Bytef *>(input.data());
        stream->avail_in = uInt(count);
        for (;;) {
            stream->next_out = reinterpret_cast<Bytef *>(output.data());
            stream->avail_out = uInt(bufferSize);
            const int status = inflate(stream, Z_NO_FLUSH);
            // Z_BUF_ERROR only means no progress was possible with the current buffers, so it is
            // not treated as an error.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                return;
            // Only the bytes inflate wrote this round: bufferSize minus the room it left free.
            scan.feed(output.data(), bufferSize - qsizetype(stream->avail_out));
            if (status == Z_STREAM_END) {
                // Another gzip member may follow, as gzip itself allows.
                if (inflateReset(stream) != Z_OK || stream->avail_in == 0)
                    break;
                continue;
            }
            // A partly filled output buffer means zlib has used up its input. A full one may leave
            // output pending, so inflate runs again.
            if (stream->avail_out != 0)
                break;
        }
    }
}

void ArchiveScan::feed(const char *bytes, qsizetype size)
{
    // The whole inflated stream counts, padding and end blocks included, before any block is
    // parsed.
    m_inflated += size;
    if (m_inflated > m_limits.maxBytes)
        throwTooLarge();
    while (size > 0) {
        // Fills the current block only up to 512 bytes, so a block split across feed calls is
        // joined up.
        const qsizetype taken = std::min(size, blockSize - m_block.size());
        m_block.append(bytes, taken);
        bytes += taken;
        size -= taken;
        if (m_block.size() < blockSize)
            return;
        const char *block = m_block.constData();
        if (m_sparseHeaders > 0) {
            // Each extension block flags in its byte 504 whether another follows; a zero flag ends
            // the run.
            m_sparseHeaders = block[sparseExtensionFlag] != 0 ? m_sparseHeaders : 0;
        } else if (m_skip > 0) {
            // Blocks past the 1 MiB cap are counted down but not kept.
            if (m_collecting && m_extended.size() < maxExtendedHeader)
                m_extended.append(block, blockSize);
            if (--m_skip == 0 && m_collecting)
                readExtendedSize();
        } else {
            readHeader(block);
        }
        m_block.clear();
    }
}

// A block that is no valid header is passed over, as tar does when it looks for the next
// header; so are the zero blocks that end an archive.
void ArchiveScan::readHeader(const char *block)
{
    // Returns without setting m_skip, so the next block is tried as a header.
    if (isZeroBlock(block) || !hasValidChecksum(block))
        return;
    auto size = numberField(block + sizeField, sizeFieldLength);
    if (!size)
        return;
    const char type = block[typeField];
    if (isMetaHeader(type)) {
        // Any other meta header turns collecting off and drops whatever an earlier 'x' header
        // left.
        m_collecting = type == 'x';
        m_extended.clear();
    } else {
        m_collecting = false;
        // A pax "size" applies to the next real member only and is then cleared.
        if (m_nextSize >= 0)
            size = m_nextSize;
        m_nextSize = -1;
        if (++m_members > m_limits.maxMembers)
            throwTooLarge();
        // An old GNU sparse header with this flag set is followed by extension blocks. Setting
        // m_sparseHeaders makes feed pass those over before it counts down m_skip.
        if (type == 'S' && block[sparseExtendedFlag] != 0)
            m_sparseHeaders = 1;
    }
    // Meta headers are checked too, so an oversized pax header is refused.
    if (*size > m_limits.maxBytes)
        throwTooLarge();
    // A directory entry ('5') has no data blocks, whatever its size field says; a size of 1000
    // gives 2 blocks.
    m_skip = type == '5' ? 0 : blocksFor(*size);
    if (m_skip == 0 && m_collecting)
        readExtendedSize();
}

// pax records read "<length> <key>=<value>\n"; "size" overrides the next member's size.
void ArchiveScan::readExtendedSize()
{
    m_collecting = false;
    qsizetype at = 0;
    while (at < m_extended.size()) {
        const qsizetype space = m_extended.indexOf(' ', at);
        bool ok = false;
        const qsizetype length = m_extended.mid(at, space - at).toLongLong(&ok);
        // A missing space, a length that is not a number, or a length that ends within its own
        // digits stops the reading; records already read stand.
        if (space < 0 || !ok || length <= space - at)
            return;
        // For example, "15 size=123456\n" has length 15, counted from its digits through its
        // newline; the record taken is "size=123456\n", giving 123456.
        const QByteArray record = m_extended.mid(space + 1, at + length - space - 1);
        if (record.startsWith("size="))
            m_nextSize = record.mid(5).trimmed().toLongLong();
        at += length;
    }
}
