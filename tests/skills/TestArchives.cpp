/*
 * Produces archive bytes in memory for the unpacking tests. Well-formed members go through
 * libarchive writers whose output is appended to a QByteArray, while tarHeader and its kin lay out
 * ustar blocks field by field so a test can put any bytes in a header. The results can then be run
 * through libarchive's compression filters or wrapped in a zip. Each writer is closed and freed in
 * an inner scope before its array is returned.
 */
#include "TestArchives.h"

#include <QFile>

#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <numeric>

namespace TestArchives {

namespace {

// Tar headers and data come in 512-byte blocks.
constexpr qsizetype blockSize = 512;

using Writer = std::unique_ptr<archive, int (*)(archive *)>;
using Entry = std::unique_ptr<archive_entry, void (*)(archive_entry *)>;

// Write callback for archive_write_open: every chunk libarchive produces is appended to the
// QByteArray given as client data, and returning the full length reports it all written.
la_ssize_t appendTo(archive *, void *bytes, const void *buffer, size_t length)
{
    static_cast<QByteArray *>(bytes)->append(static_cast<const char *>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

// A writer into `bytes`, without the padding of a last block.
Writer writerInto(QByteArray &bytes, const std::function<void(archive *)> &setUp)
{
    // With archive_write_free as deleter, the writer is released when the unique_ptr goes out of
    // scope.
    Writer writer(archive_write_new(), archive_write_free);
    setUp(writer.get());
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    EXPECT_EQ(archive_write_open(writer.get(), &bytes, nullptr, appendTo, nullptr), ARCHIVE_OK)
        << archive_error_string(writer.get());
    return writer;
}

// A member is a regular file unless linkTo is set, which makes it a symbolic link, or hardLinkTo
// is set, which makes it a hard link of size 0; linkTo is checked first.
Entry entryFor(const Member &member)
{
    Entry entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(entry.get(), member.path.constData());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), member.mode);
    if (!member.linkTo.isEmpty()) {
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_symlink(entry.get(), member.linkTo.constData());
        return entry;
    }
    if (!member.hardLinkTo.isEmpty()) {
        archive_entry_set_hardlink(entry.get(), member.hardLinkTo.constData());
        archive_entry_set_size(entry.get(), 0);
        return entry;
    }
    // For a sparse member the header gives the real size, e.g. sparseSize 1048576 with 10 bytes of
    // content, and one sparse entry covers bytes 0 to 10, leaving the rest a hole.
    archive_entry_set_size(entry.get(),
                           member.sparseSize >= 0 ? member.sparseSize : member.content.size());
    if (member.sparseSize >= 0)
        archive_entry_sparse_add_entry(entry.get(), 0, member.content.size());
    return entry;
}

void writeEntry(archive *writer, archive_entry *entry, const QByteArray &data)
{
    ASSERT_EQ(archive_write_header(writer, entry), ARCHIVE_OK) << archive_error_string(writer);
    // Entries without data, such as links and empty files, get only their header.
    if (data.isEmpty())
        return;
    ASSERT_EQ(archive_write_data(writer, data.constData(), size_t(data.size())),
              la_ssize_t(data.size()))
        << archive_error_string(writer);
}

QByteArray padded(const QByteArray &bytes)
{
    // Pads up to the next multiple of 512: 700 bytes get 324 zeros, while 1024 get none, since the
    // outer modulo turns a full 512 into 0.
    return bytes + QByteArray((blockSize - bytes.size() % blockSize) % blockSize, '\0');
}

// Overwrites in place at the offset, so the block keeps its 512 bytes.
void putField(QByteArray &block, qsizetype at, const QByteArray &value)
{
    block.replace(at, value.size(), value);
}

} // namespace

QList<Member> skillMembers()
{
    // The same SKILL.md and 0755 run.sh that SkillTrees::makeSkill writes, here under
    // top/skills/pdf.
    return {{.path = "top/skills/pdf/SKILL.md",
             .content = "---\nname: skill\ndescription: A skill\n---\nBody\n"},
            {.path = "top/skills/pdf/scripts/run.sh", .content = "#!/bin/sh\n", .mode = 0755}};
}

QList<Member> manyMembers(const QByteArray &folder, int count)
{
    QList<Member> members;
    for (int index = 0; index < count; ++index)
        members.append({.path = folder + "/f" + QByteArray::number(index), .content = "x"});
    return members;
}

// No filter is added, so the result is an uncompressed tar stream that can be gzipped or cut up
// afterwards.
QByteArray paxStream(const QList<Member> &members)
{
    QByteArray bytes;
    {
        const Writer writer = writerInto(bytes, [](archive *setUp) {
            archive_write_set_format_pax_restricted(setUp);
            archive_write_add_filter_none(setUp);
        });
        for (const Member &member : members)
            writeEntry(writer.get(), entryFor(member).get(), member.content);
        EXPECT_EQ(archive_write_close(writer.get()), ARCHIVE_OK);
    }
    return bytes;
}

// Offsets follow the ustar header: name at 0, mode 100, uid 108, gid 116, size 124, mtime 136,
// checksum 148, type flag 156, magic and version at 257. The size field is copied as given, so a
// test can put malformed digits there.
QByteArray tarHeader(const QByteArray &name, const QByteArray &sizeField, char type, bool ustar)
{
    QByteArray block(blockSize, '\0');
    putField(block, 0, name.left(100));
    putField(block, 100, "0000644");
    putField(block, 108, "0000000");
    putField(block, 116, "0000000");
    putField(block, 124, sizeField.left(12));
    putField(block, 136, "00000000000");
    block[156] = type;
    if (ustar)
        putField(block, 257,
                 QByteArray("ustar\0"
                            "00",
                            8));
    // The checksum is summed with its own eight bytes as spaces, then written as six octal digits,
    // a zero byte and a space.
    putField(block, 148, "        ");
    // Bytes are summed as unsigned, so a high byte counts as 128 to 255 rather than negative.
    const int sum = std::accumulate(block.cbegin(), block.cend(), 0, [](int total, char byte) {
        return total + static_cast<unsigned char>(byte);
    });
    putField(block, 148, QByteArray::number(sum, 8).rightJustified(6, '0') + '\0' + ' ');
    return block;
}

QByteArray tarMember(const QByteArray &name, const QByteArray &content, char type, bool ustar)
{
    // Eleven octal digits, e.g. 10 bytes of content give "00000000012".
    const QByteArray size = QByteArray::number(content.size(), 8).rightJustified(11, '0');
    return tarHeader(name, size, type, ustar) + padded(content);
}

QByteArray tarMembers(const QList<Member> &members)
{
    QByteArray bytes;
    for (const Member &member : members)
        bytes += tarMember(member.path, member.content);
    return bytes;
}

// A record's length counts its own digits: for a 98-byte body the loop tries 99 (2+98 is 100),
// then 100 (3+98 is 101), and stops at 101.
QByteArray paxRecord(const QByteArray &key, const QByteArray &value)
{
    const QByteArray body = ' ' + key + '=' + value + '\n';
    qsizetype length = body.size() + 1;
    while (QByteArray::number(length).size() + body.size() != length)
        ++length;
    return QByteArray::number(length) + body;
}

// Two zero blocks end a tar archive.
QByteArray tarEnd()
{
    return QByteArray(2 * blockSize, '\0');
}

// The raw format with one regular entry makes the output nothing but the bytes run through the
// filters.
QByteArray compressed(const QByteArray &bytes, const QList<int> &filters)
{
    QByteArray output;
    {
        const Writer writer = writerInto(output, [&filters](archive *setUp) {
            archive_write_set_format_raw(setUp);
            for (const int filter : filters)
                EXPECT_EQ(archive_write_add_filter(setUp, filter), ARCHIVE_OK);
        });
        const Entry entry(archive_entry_new(), archive_entry_free);
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        writeEntry(writer.get(), entry.get(), bytes);
        EXPECT_EQ(archive_write_close(writer.get()), ARCHIVE_OK);
    }
    return output;
}

QByteArray gzipped(const QByteArray &bytes)
{
    return compressed(bytes, {ARCHIVE_FILTER_GZIP});
}

QByteArray zipped(const QByteArray &name, const QByteArray &bytes)
{
    QByteArray output;
    {
        const Writer writer = writerInto(output, [](archive *setUp) {
            archive_write_set_format_zip(setUp);
            archive_write_add_filter_none(setUp);
        });
        // The content sets the entry's size in entryFor and is also the data written.
        writeEntry(writer.get(), entryFor({.path = name, .content = bytes}).get(), bytes);
        EXPECT_EQ(archive_write_close(writer.get()), ARCHIVE_OK);
    }
    return output;
}

// A failed open fails the test, but the path is returned all the same.
QString save(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    return path;
}

} // namespace TestArchives
