/*
 * Provides what every fuzz target shares: the libFuzzer initialization hook silences Qt messages,
 * require aborts on a failed check, and scratch files are rewritten inside one temporary folder
 * per process.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &)
{}

} // namespace

// libFuzzer calls this once before any input, so the handler covers every run.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(dropMessage);
    return 0;
}

namespace FuzzSupport {

void require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    // abort makes the failure a crash, which the fuzzer records together with its input.
    std::abort();
}

QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

const QString &scratch()
{
    // Static locals are made on the first call and reused for every later input; QTemporaryDir
    // replaces the XXXXXX and removes the folder when the statics are destroyed at exit.
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quillmoor-fuzz-XXXXXX"));
    static const QString path = folder.path();
    // The check runs on every call, so a folder that failed to be made stops the first input that
    // asks for it.
    require(folder.isValid(), "the scratch folder is made");
    return path;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // A new file each time: ext4 writes a file cut to nothing back to disk when it is closed.
    QFile::remove(path);
    QFile file(path);
    require(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(),
            "a scratch file is written");
}

} // namespace FuzzSupport
