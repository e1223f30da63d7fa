/*
 * Runs capture for the library: start() attaches the store and, unless the introduction is
 * pending, beginCapture() builds a PasteboardWatcher whose copies reach the ingest function while
 * capture is not paused. Pausing sets a flag and, for a timed pause, a clock wait that calls
 * resume(). Expired secret clips are removed by a chain of clock waits: purge() removes what is
 * due and schedules the next wait, and each change in the store reschedules it. paste() goes the
 * other way, writing a stored clip back through the watcher's static writers.
 */
#include "capture/CaptureController.h"

#include "base/Log.h"
#include "store/LibraryStore.h"

#include <QUrl>

namespace {

// True when an argument starts with --selftest or is exactly --snapshot; needsIntro() skips the
// introduction for such launches.
bool isLaunchedUnattended(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("--selftest")) ||
            argument == QLatin1String("--snapshot"))
            return true;
    }
    return false;
}

} // namespace

CaptureController::CaptureController(Clipboard &clipboard, QSettings &settings,
                                     PasteboardWatcher::FrontmostApp frontmostApp,
                                     QStringList arguments, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clipboard(clipboard)
    , m_settings(settings)
    , m_frontmostApp(std::move(frontmostApp))
    , m_arguments(std::move(arguments))
    , m_clock(clock)
    , m_access(clipboard.accessBehavior())
    , m_exclusions(ExcludedApps::load(settings))
{}

CaptureController::~CaptureController() = default;

void CaptureController::start(LibraryStore &store, Ingest ingest)
{
    m_store = &store;
    m_ingest = std::move(ingest);
    // UniqueConnection keeps a second start() from connecting mirrorAccess twice.
    connect(&m_clipboard, &Clipboard::accessChanged, this, &CaptureController::mirrorAccess,
            Qt::UniqueConnection);
    if (!needsIntro())
        beginCapture();
}

bool CaptureController::needsIntro() const
{
    if (m_settings.value(introSeenKey, false).toBool())
        return false;
    if (m_access == ClipboardAccess::AlwaysAllow)
        return false;
    return !isLaunchedUnattended(m_arguments);
}

void CaptureController::acceptIntro()
{
    m_settings.setValue(introSeenKey, true);
    beginCapture();
}

void CaptureController::beginCapture()
{
    // Makes beginCapture idempotent: acceptIntro() after capture has begun, or a call before
    // start() has attached a store, does nothing.
    if (m_watcher || !m_store)
        return;
    m_watcher = std::make_unique<PasteboardWatcher>(m_clipboard, m_frontmostApp, m_clock);
    m_watcher->setShouldIgnore(
        [this](const std::optional<QString> &bundleID) { return m_exclusions.excludes(bundleID); });
    connect(m_watcher.get(), &PasteboardWatcher::copied, this, [this](const CopyEvent &event) {
        // While paused, the watcher still reads each copy and the event is dropped here, so
        // resume() only has to clear the flag.
        if (!m_paused)
            m_ingest(event);
    });
    m_watcher->start();
    emit capturingChanged(true);
    purge();
    // A secret stored, synced or edited later may fall due before the one waited for.
    m_clipChanges = m_store->observeChanges(this, [this] { schedulePurge(); });
}

void CaptureController::pause(std::optional<std::chrono::milliseconds> duration)
{
    setPaused(true);
    // The earlier timed resume is dropped before any new wait is made, so only the latest pause's
    // wait is kept, and a pause without a duration keeps none.
    m_resumeWait.reset();
    if (!duration) {
        setPausedUntil(std::nullopt);
        return;
    }
    // The shown end counts whole seconds only: a 90,500 ms pause shows now + 90 s, while resume()
    // runs after the full 90.5 s.
    const auto wholeSeconds = std::chrono::duration_cast<std::chrono::seconds>(*duration);
    setPausedUntil(m_clock.now().addSecs(wholeSeconds.count()));
    m_resumeWait = m_clock.after(*duration, [this] { resume(); });
}

void CaptureController::resume()
{
    m_resumeWait.reset();
    setPaused(false);
    setPausedUntil(std::nullopt);
}

void CaptureController::setExclusions(const ExcludedApps &exclusions)
{
    const bool changed = exclusions != m_exclusions;
    m_exclusions = exclusions;
    m_exclusions.save(m_settings);
    if (changed)
        emit exclusionsChanged();
}

bool CaptureController::paste(const Clip &listed, bool plain)
{
    // With a store, the listed clip is read again whole, and an empty result from logged or no
    // clip from the store both become none; without a store, the listed clip is used as given.
    const std::optional<Clip> whole =
        m_store ? logged("whole clip", [this, &listed] { return m_store->whole(listed); })
                      .value_or(std::nullopt)
                : listed;
    // A long text that cannot be read whole is not pasted as its beginning.
    if (!whole)
        return false;
    const Clip &clip = *whole;
    const bool secret = clip.sensitive.has_value();
    if (clip.kind == ClipKind::File) {
        PasteboardWatcher::writeFiles(m_clipboard, clip.text.split(u'\n', Qt::SkipEmptyParts),
                                      secret);
        return true;
    }
    // Only a valid local file URL is tried; a picture that is missing or cannot be read falls
    // through to pasting the clip's text.
    if (clip.kind == ClipKind::Image && clip.imageURL) {
        const QUrl location(*clip.imageURL);
        if (location.isValid() && location.isLocalFile() &&
            PasteboardWatcher::writeImage(m_clipboard, location.toLocalFile(), secret))
            return true;
    }
    std::optional<RichText> rich;
    // Rich text never goes on the clipboard with a secret, and is not looked up without a store.
    if (!secret && !plain && m_store) {
        // On failure the plain text is still worth pasting.
        rich =
            logged("rich", [this, &clip] { return m_store->rich(clip.id); }).value_or(std::nullopt);
    }
    PasteboardWatcher::write(m_clipboard, clip.text, rich, secret);
    return true;
}

void CaptureController::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    emit pausedChanged(paused);
}

void CaptureController::setPausedUntil(const std::optional<QDateTime> &until)
{
    if (until == m_pausedUntil)
        return;
    m_pausedUntil = until;
    emit pausedUntilChanged();
}

void CaptureController::mirrorAccess()
{
    const ClipboardAccess access = m_clipboard.accessBehavior();
    if (access == m_access)
        return;
    m_access = access;
    emit accessChanged(access);
}

void CaptureController::purge()
{
    // A throw from the store leaves nothing to schedule from; the retry waits purgeRetry, 60 s,
    // and then calls purge() again.
    if (!purgeExpired()) {
        retryPurge();
        return;
    }
    schedulePurge(PurgeAfter::Purge);
}

bool CaptureController::purgeExpired()
{
    try {
        // The store removes the pictures of the purged clips.
        m_store->purgeExpiredSensitive(m_clock.now());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void CaptureController::retryPurge()
{
    // Clearing m_purgeDue marks this wait as a retry, so the next store change cannot match it and
    // always schedules afresh.
    m_purgeDue.reset();
    m_purgeWait = m_clock.after(purgeRetry, [this] { purge(); });
}

// Waits for the secret that expires first. The wall clock is read again when the wait ends,
// so a clock set back makes the purge wait again rather than remove anything early. A secret
// still due right after a purge is one the purge cannot remove: it is tried again later,
// not at once.
void CaptureController::schedulePurge(PurgeAfter after)
{
    std::optional<QDateTime> due;
    try {
        due = m_store->nextSensitiveExpiry();
    } catch (const std::exception &) {
        retryPurge();
        return;
    }
    if (!due) {
        // With no secret left to expire, the pending wait is dropped and nothing runs until the
        // store changes.
        m_purgeWait.reset();
        return;
    }
    // Most changes are copies of other things: the wait for the same secret stands.
    if (after == PurgeAfter::Change && m_purgeWait && due == m_purgeDue)
        return;
    m_purgeDue = *due;
    // Example: now 12:00:00.000 and due 12:00:05.000 give 5000 ms; due 11:59:59 gives -1000, so
    // the wait is 0 ms after a change and 60,000 ms after a purge.
    const qint64 remaining = m_clock.now().msecsTo(*due);
    const std::chrono::milliseconds delay =
        remaining > 0 ? std::chrono::milliseconds(remaining)
                      : (after == PurgeAfter::Purge ? purgeRetry : std::chrono::milliseconds(0));
    m_purgeWait = m_clock.after(delay, [this] { purge(); });
}

#include "moc_CaptureController.cpp"
