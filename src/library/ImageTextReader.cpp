#include "library/ImageTextReader.h"

#include "base/Log.h"
#include "base/TextLength.h"
#include "clips/SensitiveDetector.h"
#include "library/ImageText.h"
#include "platform/TextRecognizer.h"
#include "store/LibraryStore.h"

#include <QUrl>

ImageTextReader::ImageTextReader(LibraryStore &store, std::shared_ptr<TextRecognizer> recognizer,
                                 std::function<void()> nudge, Writer writer, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_recognizer(std::move(recognizer))
    , m_nudge(std::move(nudge))
    , m_writer(std::move(writer))
{}

Task<void> ImageTextReader::read(Clip clip)
{
    if (clip.kind != ClipKind::Image || ImageText::hasBeenRead(clip.text) || !clip.imageURL)
        co_return;
    // Pictures that exist only on the server wait until they are downloaded.
    const QUrl url(*clip.imageURL, QUrl::StrictMode);
    // A picture copied again before its text is written is read once.
    if (!url.isValid() || !url.isLocalFile() || !m_recognizer || m_reading.contains(clip.id))
        co_return;
    m_reading.insert(clip.id);
    QString recognised;
    try {
        recognised = co_await m_recognizer->recognize(url.toLocalFile());
    } catch (const std::exception &error) {
        // Nothing read is empty text: the picture is marked read all the same.
        qCWarning(Log::classify, "image text failed: %s", error.what());
    }
    // The write may wait for a large copy's commit, so it goes where the copies are written.
    if (!m_writer) {
        storeText(clip.id, recognised);
        m_reading.remove(clip.id);
        co_return;
    }
    m_writer([this, id = clip.id, recognised] {
        storeText(id, recognised);
        QMetaObject::invokeMethod(this, [this, id] { m_reading.remove(id); });
    });
}

void ImageTextReader::storeText(const QUuid &clipId, QString recognised) const
{
    recognised = firstCharacters(recognised, ImageText::maximumCharacters);
    const std::optional<SensitiveReason> secret =
        recognised.isEmpty() ? std::nullopt : SensitiveDetector::detect(recognised, {});
    const bool fileable = hasMoreCharactersThan(recognised, ImageText::fileableAfter);
    logged("update", [&] {
        m_store.update(clipId, [&](Clip &stored) {
            stored.text = ImageText::annotated(stored.text, recognised);
            // A secret drawn in a picture makes the clip secret: it stays on this computer
            // and is purged like every secret.
            if (secret) {
                stored.sensitive = secret;
                stored.aiState = AIState::LocalOnly;
            } else if (fileable) {
                stored.aiState = AIState::Pending;
            }
        });
    });
    if (fileable && !secret)
        m_nudge();
}

void ImageTextReader::readPending()
{
    readPendingNow();
}

Task<void> ImageTextReader::readPendingNow()
{
    const QList<Clip> waiting = logged("images awaiting text", [&] {
                                    return m_store.imagesAwaitingText(pendingLimit);
                                }).value_or(QList<Clip>());
    for (const Clip &clip : waiting)
        co_await read(clip);
}

#include "moc_ImageTextReader.cpp"
