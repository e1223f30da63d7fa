#pragma once

#include "base/Clock.h"
#include "capture/PasteboardWatcher.h"
#include "clips/Clip.h"
#include "clips/CopyEvent.h"
#include "clips/ExcludedApps.h"

#include <QDateTime>
#include <QObject>
#include <QSettings>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DatabaseObservation;
class LibraryStore;

// The owner of capture, on the main thread: it feeds every copy to the library unless
// capture is paused or the application in front is ignored, removes each secret clip when
// it expires, keeps the ignored applications and puts clips back on the clipboard for a
// plain copy. It wakes only for a change: a copy, a setting, a secret falling due. Every
// setter notifies only when the value changed.
class CaptureController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool capturing READ isCapturing NOTIFY capturingChanged)
    Q_PROPERTY(bool paused READ isPaused NOTIFY pausedChanged)
    Q_PROPERTY(QDateTime pausedUntil READ pausedUntilOrNull NOTIFY pausedUntilChanged)
    Q_PROPERTY(int access READ accessValue NOTIFY accessChanged)

public:
    static inline const QString introSeenKey = QStringLiteral("captureIntroSeen");
    // How long a failed purge waits before it is tried again.
    static constexpr std::chrono::milliseconds purgeRetry{60'000};

    // Where copies go: the library model's ingest in the application.
    using Ingest = std::function<void(const CopyEvent &)>;

    // The ignored applications are loaded from the settings at once; the access setting is
    // read once, and followed from start() on. The arguments are the launch arguments.
    CaptureController(Clipboard &clipboard, QSettings &settings,
                      PasteboardWatcher::FrontmostApp frontmostApp, QStringList arguments,
                      Clock &clock = SystemClock::shared(), QObject *parent = nullptr);
    ~CaptureController() override;

    // Attaches the library, follows the access setting and begins capture unless the user
    // has still to accept the capture introduction.
    void start(LibraryStore &store, Ingest ingest);
    // Whether capture waits for the user to accept the introduction.
    bool needsIntro() const;
    // Records that the user accepted the introduction, and begins capture.
    void acceptIntro();
    // Creates the watcher and starts capture and the purge: expired secrets go at once, and
    // every later one at the moment it expires. Does nothing when capture has begun already
    // or no library is attached.
    void beginCapture();
    bool isCapturing() const { return m_watcher != nullptr; }

    // Without a duration, capture stays paused until resume().
    void pause(std::optional<std::chrono::milliseconds> duration = std::nullopt);
    void resume();
    bool isPaused() const { return m_paused; }
    std::optional<QDateTime> pausedUntil() const { return m_pausedUntil; }

    ClipboardAccess access() const { return m_access; }

    const ExcludedApps &exclusions() const { return m_exclusions; }
    // Saved in every case, even when nothing changed.
    void setExclusions(const ExcludedApps &exclusions);

    // Puts the clip on the clipboard for the user to paste: files as files, a local
    // picture as a picture (as its text when the file cannot be read), anything else as
    // its text, with its rich text unless the clip is secret or plain text is asked for.
    // A secret clip is marked so for other clipboard tools. False, with the clipboard left as
    // it was, when a clip the list carries cut cannot be read whole.
    bool paste(const Clip &clip, bool plain = false);

    // Capture is never blocked by a system setting here, so there is no pane to open.
    static void openPrivacySettings() {}

signals:
    void capturingChanged(bool capturing);
    void pausedChanged(bool paused);
    void pausedUntilChanged();
    void accessChanged(ClipboardAccess access);
    void exclusionsChanged();

private:
    QDateTime pausedUntilOrNull() const { return m_pausedUntil.value_or(QDateTime()); }
    int accessValue() const { return static_cast<int>(m_access); }
    void setPaused(bool paused);
    void setPausedUntil(const std::optional<QDateTime> &until);
    // What a purge is scheduled after: a change of the clips, or a purge.
    enum class PurgeAfter { Change, Purge };

    void mirrorAccess();
    void purge();
    bool purgeExpired();
    void schedulePurge(PurgeAfter after = PurgeAfter::Change);
    void retryPurge();

    Clipboard &m_clipboard;
    QSettings &m_settings;
    PasteboardWatcher::FrontmostApp m_frontmostApp;
    QStringList m_arguments;
    Clock &m_clock;

    LibraryStore *m_store = nullptr;
    Ingest m_ingest;
    std::unique_ptr<PasteboardWatcher> m_watcher;
    bool m_paused = false;
    std::optional<QDateTime> m_pausedUntil;
    ClipboardAccess m_access;
    ExcludedApps m_exclusions;
    std::unique_ptr<Clock::Wait> m_resumeWait;
    std::unique_ptr<Clock::Wait> m_purgeWait;
    std::optional<QDateTime> m_purgeDue; // what m_purgeWait waits for, unless it is a retry
    std::unique_ptr<DatabaseObservation> m_clipChanges;
};
