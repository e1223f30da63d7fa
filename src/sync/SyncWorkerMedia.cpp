/*
 * Moves clip pictures between the images folder and the server during a sync pass. syncMedia does
 * nothing without a media directory, uploads only while an account is held, then creates the
 * folder and downloads. Each direction asks the store for at most picturesPerPass clips and treats
 * a failed store read as no clips. A failing clip is logged and the loop goes on to the next one.
 */
#include "api/MediaError.h"
#include "base/Log.h"
#include "clips/ContentHash.h"
#include "store/ClipRecord.h"
#include "sync/MediaPrep.h"
#include "sync/SyncEngine.h"
#include "sync/SyncErrorText.h"
#include "sync/SyncWorker.h"

#include <QDir>
#include <QSaveFile>
#include <QUrl>

namespace {

// The server names the file: only a well-formed content hash is used as a file name, so
// nothing can be written outside the images folder.
QString pictureFileName(const Clip &clip)
{
    const QString stem = ContentHash::isWellFormed(clip.contentHash)
                             ? clip.contentHash
                             : clip.id.toString(QUuid::WithoutBraces);
    return stem + QStringLiteral(".jpg");
}

void writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that replaces path only on commit, so a failed or short
    // write leaves any earlier file untouched and throws.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

template<typename Read> QList<Clip> orNothing(Read read)
{
    try {
        return read();
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

Task<void> SyncWorker::syncMedia()
{
    if (!m_mediaDirectory)
        co_return;
    if (m_account)
        co_await uploadPictures();
    // Done before downloading so writeAtomically has a folder to write into; an existing folder is
    // fine.
    QDir().mkpath(*m_mediaDirectory);
    co_await downloadPictures();
}

Task<void> SyncWorker::uploadPictures()
{
    const QList<Clip> clips = orNothing([this] { return m_store.imagesToUpload(picturesPerPass); });
    for (const Clip &clip : clips) {
        const QUrl location(clip.imageURL.value_or(QString()));
        // Pictures not kept as local files, such as remote URLs, are skipped without being marked
        // uploaded.
        if (!location.isValid() || !location.isLocalFile())
            continue;
        const std::optional<QByteArray> jpeg = MediaPrep::jpeg(location.toLocalFile());
        if (!jpeg) {
            // Unreadable, or too large at every quality: never tried again.
            logged("markMediaUploaded", [&] { m_store.markMediaUploaded(clip.id); });
            continue;
        }
        try {
            co_await m_api.uploadMedia(clip.id, *jpeg);
            // Marked only once the upload returns; an upload that throws leaves the clip unmarked.
            m_store.markMediaUploaded(clip.id);
            emit m_engine.pictureUploaded(clip.id);
        } catch (...) {
            qCCritical(Log::sync, "image upload failed: %s",
                       qPrintable(SyncErrorText::describe(std::current_exception())));
        }
    }
}

Task<void> SyncWorker::downloadPictures()
{
    const QList<Clip> clips =
        orNothing([this] { return m_store.imagesToDownload(picturesPerPass); });
    for (const Clip &clip : clips) {
        try {
            const QByteArray bytes = co_await m_api.downloadMedia(clip.id);
            const QString path = QDir(*m_mediaDirectory).filePath(pictureFileName(clip));
            writeAtomically(path, bytes);
            // The store is pointed at the file only after commit succeeded, so it never names a
            // half-written picture.
            m_store.setLocalImage(clip.id, LibraryStore::localImageUrl(path));
            emit m_engine.pictureDownloaded(clip.id);
        } catch (...) {
            qCCritical(Log::sync, "image download failed: %s",
                       qPrintable(SyncErrorText::describe(std::current_exception())));
        }
    }
}
