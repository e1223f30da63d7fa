#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// Bytes set aside on disk while a peer sends or takes them: a file in the spool folder that
// no name reaches once made, so it goes when closed, whatever stops the server. Used on one
// thread at a time.
class SpoolFile
{
public:
    struct Folder
    {
        // Empty: the system's temporary folder.
        QString path;
        // Whether the disk may take this many bytes more, asked before each write; absent:
        // always.
        std::function<bool(qint64 bytes)> hasRoomFor;
    };

    // A new, empty file in the folder, or nothing when it cannot be made.
    static std::unique_ptr<SpoolFile> create(const Folder &folder);
    ~SpoolFile();
    SpoolFile(const SpoolFile &) = delete;
    SpoolFile &operator=(const SpoolFile &) = delete;

    // Adds the bytes at the end: false, adding nothing, when the disk has no room for them,
    // and false when it took fewer.
    bool append(const QByteArray &bytes);
    // Up to this many bytes from the offset; fewer, or none, at the end or on a failure.
    QByteArray read(qint64 offset, qint64 most) const;
    qint64 size() const { return m_size; }

private:
    SpoolFile(int descriptor, std::function<bool(qint64 bytes)> hasRoomFor);

    int m_descriptor;
    std::function<bool(qint64 bytes)> m_hasRoomFor;
    qint64 m_size = 0;
};
