#pragma once

#include "clips/Clip.h"
#include "sync/Task.h"

#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>

class LibraryStore;
class TextRecognizer;

// Reads the text drawn in image clips, off the main thread, and stores it in the clip once:
// long text makes the server file the picture; a secret makes the clip secret.
class ImageTextReader : public QObject
{
    Q_OBJECT

public:
    static constexpr int pendingLimit = 20;

    // Runs a store write somewhere; by default at once, on the calling thread.
    using Writer = std::function<void(std::function<void()>)>;

    // recognizer may be null: pictures then wait. nudge wakes sync; it and the store must
    // be safe to use on the writer's thread.
    ImageTextReader(LibraryStore &store, std::shared_ptr<TextRecognizer> recognizer,
                    std::function<void()> nudge, Writer writer = {}, QObject *parent = nullptr);

    Task<void> read(Clip clip);
    // The pictures still waiting for their text, newest first, one after the other.
    void readPending();

private:
    Task<void> readPendingNow();
    void storeText(const QUuid &clipId, QString recognised) const;

    LibraryStore &m_store;
    std::shared_ptr<TextRecognizer> m_recognizer;
    std::function<void()> m_nudge;
    Writer m_writer;
    // Pictures being read or waiting for their text to be written; main thread only.
    QSet<QUuid> m_reading;
};
