#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Bytes set aside on disk while a peer sends or takes them: a file in the spool folder that
// no name reaches once made, so it goes when closed, whatever stops the server. Used on one
// thread at a time.
class SpoolFile
{
public:
    // A new, empty file in the folder, or nothing when it cannot be made.
    static std::unique_ptr<SpoolFile> create(const QString &folder);
    ~SpoolFile();
    SpoolFile(const SpoolFile &) = delete;
    SpoolFile &operator=(const SpoolFile &) = delete;

    // Adds the bytes at the end: false when the disk took fewer.
    bool append(const QByteArray &bytes);
    // Up to this many bytes from the offset; fewer, or none, at the end or on a failure.
    QByteArray read(qint64 offset, qint64 most) const;
    qint64 size() const { return m_size; }

private:
    explicit SpoolFile(int descriptor);

    int m_descriptor;
    qint64 m_size = 0;
};
