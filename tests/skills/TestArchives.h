#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

// Archives made at test time: members written by libarchive, or tar blocks made by hand
// where a header must be malformed, then compressed (or not) at will.
namespace TestArchives {

struct Member
{
    QByteArray path;
    QByteArray content; // a file's bytes
    mode_t mode = 0644;
    qint64 sparseSize = -1; // a sparse file's real size: the content, then a hole
    QByteArray hardLinkTo;  // makes the member a hard link to this earlier one
    QByteArray linkTo;      // makes the member a symbolic link to this path
};

// The staged skill of the hostile cases, top/skills/pdf with its SKILL.md and scripts/run.sh.
QList<Member> skillMembers();
// `count` one-byte files under the folder.
QList<Member> manyMembers(const QByteArray &folder, int count);

// The members as a pax tar stream, ended.
QByteArray paxStream(const QList<Member> &members);

// Hand-made tar: a header block with its checksum (ustar unless `ustar` is false), a member
// with its data, a pax record, and the two zero blocks that end an archive.
QByteArray tarHeader(const QByteArray &name, const QByteArray &sizeField, char type = '0',
                     bool ustar = true);
QByteArray tarMember(const QByteArray &name, const QByteArray &content, char type = '0',
                     bool ustar = true);
QByteArray tarMembers(const QList<Member> &members);
QByteArray paxRecord(const QByteArray &key, const QByteArray &value);
QByteArray tarEnd();

// The bytes through libarchive's compression filters (ARCHIVE_FILTER_GZIP, ...), in order.
QByteArray compressed(const QByteArray &bytes, const QList<int> &filters);
QByteArray gzipped(const QByteArray &bytes);
// A zip archive holding the bytes as one deflated file.
QByteArray zipped(const QByteArray &name, const QByteArray &bytes);

// Writes the bytes to the path; the path.
QString save(const QString &path, const QByteArray &bytes);

} // namespace TestArchives
