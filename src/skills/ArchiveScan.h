#pragma once

#include "skills/ExtractLimits.h"

#include <QByteArray>
#include <QString>

// Inflates a gzip-compressed tar archive in-process and walks its headers the way tar
// reads them, so that an archive too big to unpack is refused before tar writes anything.
class ArchiveScan
{
public:
    // Throws extractFailed("archive too large") when the inflated stream exceeds maxBytes
    // or the archive holds more than maxMembers entries. A stream zlib refuses ends the
    // scan without a verdict: tar reports it in its own words.
    static void check(const QString &archive, const ExtractLimits &limits);

private:
    explicit ArchiveScan(const ExtractLimits &limits);

    // Takes the next piece of the tar stream.
    void feed(const char *bytes, qsizetype size);
    void readHeader(const char *block);
    void readExtendedSize();

    const ExtractLimits m_limits;
    qint64 m_inflated = 0;
    qint64 m_members = 0;
    QByteArray m_block;         // the part of a 512-byte block seen so far
    qint64 m_skip = 0;          // bytes of member data (with padding) still to pass over
    qint64 m_sparseHeaders = 0; // extension blocks of an old sparse header still to pass
    bool m_collecting = false;  // whether passed data is a pax header worth reading
    QByteArray m_extended;      // the current pax header's records
    qint64 m_nextSize = -1;     // the size a pax header gave the next member
};
