/*
 * Exercises CaptureController with a fake clipboard, settings in a temporary INI file, an
 * in-memory library, a manual clock and a front-app callback that reads frontApp. Copies reach the
 * sink given to start only after the introduction is accepted or skipped, and never while paused
 * or from excluded apps. Sensitive clips are purged one millisecond after they turn an hour old.
 * For that, the controller asks the clock for one wait, timed to the next such clip. paste writes
 * a stored clip in the formats its kind needs, reading a cut clip in full first.
 */
#include "capture/CaptureController.h"

#include "base/SecureRandom.h"
#include "clips/ContentHash.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "fakes/FakeClipboard.h"
#include "fakes/ManualClock.h"
#include "store/LibraryFilter.h"
#include "store/LibraryStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace ClipboardFormats;

namespace {

// Clipboard content with only a UTF-8 plain-text part, the shape of an ordinary text copy.
ClipboardContent textCopy(const QString &text)
{
    ClipboardContent content;
    content.add(plainText, text.toUtf8());
    return content;
}

class CaptureControllerTest : public testing::Test
{
protected:
    std::unique_ptr<CaptureController> makeController(QStringList arguments = {})
    {
        // The front-app lambda reads frontApp on every call, so a test can change the source
        // between copies.
        auto controller = std::make_unique<CaptureController>(
            clipboard, settings, [this] { return frontApp; }, std::move(arguments), clock);
        return controller;
    }

    // A controller whose introduction was accepted before, capturing into `ingested`.
    std::unique_ptr<CaptureController> startedController()
    {
        // Set before construction, so start begins capture at once.
        settings.setValue(CaptureController::introSeenKey, true);
        auto controller = makeController();
        controller->start(*store, [this](const CopyEvent &event) { ingested.append(event); });
        return controller;
    }

    QStringList ingestedTexts() const
    {
        QStringList texts;
        for (const CopyEvent &event : ingested)
            texts.append(event.text);
        return texts;
    }

    // Writes straight to the store, bypassing the controller, so a clip's age comes from createdAt
    // rather than from the clock.
    Clip storeClip(const QString &text, ClipKind kind, std::optional<SensitiveReason> sensitive,
                   const QDateTime &createdAt, const QString &contentHash)
    {
        return store->ingest(Clip{.id = SecureRandom::uuid(),
                                  .createdAt = createdAt,
                                  .kind = kind,
                                  .text = text,
                                  .contentHash = contentHash,
                                  .sensitive = sensitive});
    }

    QString writePicture(const QString &path)
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QTemporaryDir folder;
    QSettings settings{folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    QDir images{folder.filePath(QStringLiteral("images"))};
    std::unique_ptr<LibraryStore> store = LibraryStore::openInMemory(images.path());
    // The manual clock starts here, in UTC, so expiry moments can be worked out exactly from
    // createdAt offsets.
    const QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    ManualClock clock{start};
    FakeClipboard clipboard;
    std::optional<QString> frontApp = QStringLiteral("org.gnome.TextEditor");
    QList<CopyEvent> ingested;
};

// introSeen, access and arguments set the starting conditions; needsIntro is both the expectation
// and, inverted, whether capture runs.
struct IntroCase
{
    const char *name;
    bool introSeen;
    ClipboardAccess access;
    QStringList arguments;
    bool needsIntro;
};

TEST_F(CaptureControllerTest, CaptureBeginsAtStartOnlyWithoutIntroduction)
{
    // --snapshots is not --snapshot and still needs the introduction, so arguments are matched
    // whole, not by prefix.
    const QList<IntroCase> cases{
        {"first run", false, ClipboardAccess::Default, {}, true},
        {"accepted before", true, ClipboardAccess::Default, {}, false},
        {"always allowed", false, ClipboardAccess::AlwaysAllow, {}, false},
        {"self-test", false, ClipboardAccess::Default, {"--selftest-quickpanel"}, false},
        {"snapshot", false, ClipboardAccess::Default, {"--snapshot", "/tmp/shots"}, false},
        {"snapshot prefix", false, ClipboardAccess::Default, {"--snapshots"}, true},
    };
    for (const IntroCase &test : cases) {
        SCOPED_TRACE(test.name);
        // Settings are cleared each case so an earlier case's intro flag does not carry over.
        settings.clear();
        if (test.introSeen)
            settings.setValue(CaptureController::introSeenKey, true);
        clipboard.setAccessBehavior(test.access);
        auto controller = makeController(test.arguments);
        controller->start(*store, [](const CopyEvent &) {});
        EXPECT_EQ(controller->needsIntro(), test.needsIntro);
        EXPECT_EQ(controller->isCapturing(), !test.needsIntro);
    }
}

TEST_F(CaptureControllerTest, CopyBeforeTheIntroductionIsAcceptedNeverBecomesAClip)
{
    auto controller = makeController();
    QSignalSpy capturingChanges(controller.get(), &CaptureController::capturingChanged);
    controller->start(*store, [this](const CopyEvent &event) { ingested.append(event); });
    clipboard.copy(textCopy(QStringLiteral("before")));
    // Starting without the introduction emits no capturingChanged, and the copy made then is
    // dropped.
    EXPECT_EQ(capturingChanges.count(), 0);

    // Accepting starts capture, emits once and saves the flag, which a freshly built controller
    // then reads.
    controller->acceptIntro();
    EXPECT_EQ(capturingChanges.count(), 1);
    clipboard.copy(textCopy(QStringLiteral("after")));

    EXPECT_EQ(ingestedTexts(), QStringList{QStringLiteral("after")});
    EXPECT_TRUE(settings.value(CaptureController::introSeenKey).toBool());
    EXPECT_FALSE(makeController()->needsIntro());
}

TEST_F(CaptureControllerTest, BeginningTwiceMakesOneWatcherAndOnePurge)
{
    auto controller = startedController();
    QSignalSpy capturingChanges(controller.get(), &CaptureController::capturingChanged);
    // A second beginCapture must not queue another purge wait or emit again, and the single copy
    // below must arrive once, not twice.
    const int waits = clock.pendingWaits();
    controller->beginCapture();
    EXPECT_EQ(clock.pendingWaits(), waits);
    EXPECT_EQ(capturingChanges.count(), 0);

    clipboard.copy(textCopy(QStringLiteral("once")));
    EXPECT_EQ(ingestedTexts(), QStringList{QStringLiteral("once")});
}

TEST_F(CaptureControllerTest, NoCaptureWithoutALibrary)
{
    // Never started, so there is no store and beginCapture does nothing.
    auto controller = makeController();
    controller->beginCapture();
    EXPECT_FALSE(controller->isCapturing());
}

TEST_F(CaptureControllerTest, CopiesReachTheSinkInOrderWithTheirSource)
{
    auto controller = startedController();
    clipboard.copy(textCopy(QStringLiteral("one")));
    clipboard.copy(textCopy(QStringLiteral("two")));

    EXPECT_EQ(ingestedTexts(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    // The source app and the time come from the callback and the manual clock at the moment of the
    // copy.
    EXPECT_EQ(ingested.first().sourceApp, frontApp);
    EXPECT_EQ(ingested.first().at, start);
}

TEST_F(CaptureControllerTest, CopiesWhilePausedAreLostForGood)
{
    auto controller = startedController();
    QSignalSpy pausedChanges(controller.get(), &CaptureController::pausedChanged);

    // The second pause changes nothing, so the two signals are the pause and the resume.
    controller->pause();
    controller->pause();
    // Dropped rather than queued: resuming does not replay it.
    clipboard.copy(textCopy(QStringLiteral("while paused")));
    controller->resume();
    clipboard.copy(textCopy(QStringLiteral("after")));

    EXPECT_EQ(ingestedTexts(), QStringList{QStringLiteral("after")});
    EXPECT_EQ(pausedChanges.count(), 2);
}

TEST_F(CaptureControllerTest, CopiesFromIgnoredApplicationsAreDroppedFromTheNextCopyOn)
{
    auto controller = startedController();
    // Copied before any exclusion exists, so it is kept.
    frontApp = QStringLiteral("org.keepassxc.KeePassXC");
    clipboard.copy(textCopy(QStringLiteral("before ignoring")));

    // The excluded id differs from frontApp only in letter case, yet the next copy is dropped.
    controller->setExclusions(
        ExcludedApps({ExcludedApp{QStringLiteral("org.keepassxc.keepassxc"), "KeePassXC"}}));
    clipboard.copy(textCopy(QStringLiteral("password")));
    // A different front app makes copies count again.
    frontApp = QStringLiteral("org.gnome.TextEditor");
    clipboard.copy(textCopy(QStringLiteral("note")));

    EXPECT_EQ(ingestedTexts(),
              (QStringList{QStringLiteral("before ignoring"), QStringLiteral("note")}));
}

TEST_F(CaptureControllerTest, IgnoredApplicationsAreLoadedAndEveryAssignmentSaved)
{
    const ExcludedApps bitwarden(
        {ExcludedApp{QStringLiteral("com.bitwarden.desktop"), "Bitwarden"}});
    // Saved before construction, so the controller loads it.
    bitwarden.save(settings);
    auto controller = makeController();
    EXPECT_EQ(controller->exclusions(), bitwarden);

    QSignalSpy changes(controller.get(), &CaptureController::exclusionsChanged);
    // The key is removed and the same list set again: no signal, since nothing changed, yet the
    // list is written back.
    settings.remove(ExcludedApps::defaultsKey);
    controller->setExclusions(bitwarden);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(ExcludedApps::load(settings), bitwarden);

    // A different list emits once and is saved.
    controller->setExclusions(ExcludedApps());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(ExcludedApps::load(settings), ExcludedApps());
}

TEST_F(CaptureControllerTest, TimedPauseEndsAfterTheFullDuration)
{
    auto controller = startedController();
    QSignalSpy untilChanges(controller.get(), &CaptureController::pausedUntilChanged);

    // A 90.5 s pause: pausedUntil reads start plus 90 s, yet capture stays paused until the full
    // 90.5 s have passed.
    controller->pause(90'500ms);
    EXPECT_EQ(controller->pausedUntil(), start.addSecs(90));
    clock.advance(90s);
    EXPECT_TRUE(controller->isPaused());
    clock.advance(500ms);

    EXPECT_FALSE(controller->isPaused());
    EXPECT_EQ(controller->pausedUntil(), std::nullopt);
    // One change on pausing and one when the pause ends.
    EXPECT_EQ(untilChanges.count(), 2);
}

TEST_F(CaptureControllerTest, PauseUntilResumedReplacesATimedPause)
{
    auto controller = startedController();
    // The untimed pause drops the 10 min end, so 11 min later capture is still paused and has no
    // end time.
    controller->pause(10min);
    controller->pause();
    clock.advance(11min);

    EXPECT_TRUE(controller->isPaused());
    EXPECT_EQ(controller->pausedUntil(), std::nullopt);
}

TEST_F(CaptureControllerTest, ResumeWhileNotPausedChangesNothing)
{
    auto controller = startedController();
    QSignalSpy pausedChanges(controller.get(), &CaptureController::pausedChanged);
    controller->resume();
    EXPECT_EQ(pausedChanges.count(), 0);
    EXPECT_FALSE(controller->isPaused());
}

TEST_F(CaptureControllerTest, AccessSettingIsMirroredAsSoonAsItChanges)
{
    auto controller = startedController();
    EXPECT_EQ(controller->access(), ClipboardAccess::Default);
    QSignalSpy accessChanges(controller.get(), &CaptureController::accessChanged);

    clipboard.setAccessBehavior(ClipboardAccess::AlwaysDeny);
    EXPECT_EQ(controller->access(), ClipboardAccess::AlwaysDeny);
    clipboard.setAccessBehavior(ClipboardAccess::Ask);
    EXPECT_EQ(controller->access(), ClipboardAccess::Ask);
    EXPECT_EQ(accessChanges.count(), 2);
}

// Neither the clipboard nor the access setting nor the purge is polled: an hour of a
// capturing controller with no secret asks the clock for nothing.
TEST_F(CaptureControllerTest, IdleCaptureAsksForNoWakeUp)
{
    // A clip with no sensitive reason needs no purge wait.
    storeClip(QStringLiteral("note"), ClipKind::Text, std::nullopt, start,
              ContentHash::ofText(QStringLiteral("note")));
    auto controller = startedController();
    clipboard.copy(textCopy(QStringLiteral("copied")));
    clock.advance(1h);
    EXPECT_EQ(ingestedTexts(), QStringList{QStringLiteral("copied")});
    // Not a single wait was requested over the whole hour.
    EXPECT_TRUE(clock.requestedWaits().isEmpty());
}

// The purge waits for the secret that expires first, and for nothing else.
TEST_F(CaptureControllerTest, SecretIsGoneTheMomentItExpiresWithNoWakeUpBefore)
{
    // Created 30 min before start, it is due one millisecond after turning an hour old, so the
    // only wait asked for is 30 min + 1 ms.
    const Clip secret =
        storeClip(QStringLiteral("pw"), ClipKind::Text, SensitiveReason::PasswordLike,
                  start.addSecs(-30 * 60), ContentHash::ofText(QStringLiteral("pw")));
    auto controller = startedController();
    const auto expiry = 30min + 1ms;
    EXPECT_EQ(clock.requestedWaits(), QList<std::chrono::milliseconds>{expiry});

    // At 30 min the clip is exactly an hour old and kept; one more millisecond purges it.
    clock.advance(expiry - 1ms);
    EXPECT_TRUE(store->clip(secret.id)) << "an hour old to the millisecond is not expired";
    clock.advance(1ms);
    EXPECT_FALSE(store->clip(secret.id));
    clock.advance(1h);
    // Still only the first wait: no secret is left, so nothing more is asked.
    EXPECT_EQ(clock.requestedWaits().size(), 1) << "no secret left, no wait";
}

// Secrets stored after capture began, by a copy or by sync, each go when they expire, an
// older one first even when it arrives last.
TEST_F(CaptureControllerTest, SecretsStoredLaterGoEachWhenItExpires)
{
    auto controller = startedController();
    // Stored at start, due at 60 min + 1 ms; the controller learns of it from the store, not at
    // once, hence the eventually.
    const Clip copied =
        storeClip(QStringLiteral("copied pw"), ClipKind::Text, SensitiveReason::PasswordLike, start,
                  ContentHash::ofText(QStringLiteral("copied pw")));
    ASSERT_TRUE(eventually([&] { return clock.pendingWaits() == 1; }));
    // Created 50 min before start, so due at 10 min + 1 ms, earlier than the copied secret even
    // though it arrives later.
    const Clip synced{.id = SecureRandom::uuid(),
                      .createdAt = start.addSecs(-50 * 60),
                      .kind = ClipKind::Text,
                      .text = QStringLiteral("synced pw"),
                      .contentHash = ContentHash::ofText(QStringLiteral("synced pw")),
                      .sensitive = SensitiveReason::PasswordLike};
    store->applyRemote(synced, start);
    const qsizetype asked = clock.requestedWaits().size();
    // The synced secret must trigger a new, shorter wait.
    ASSERT_TRUE(eventually([&] { return clock.requestedWaits().size() > asked; }));

    // At 10 min + 1 ms only the synced secret is gone.
    clock.advance(10min + 1ms);
    EXPECT_FALSE(store->clip(synced.id));
    EXPECT_TRUE(store->clip(copied.id));
    // The clock now reads 60 min, so the copied secret is exactly an hour old and kept; it goes 1
    // ms later.
    clock.advance(50min - 1ms);
    EXPECT_TRUE(store->clip(copied.id));
    clock.advance(1ms);
    EXPECT_FALSE(store->clip(copied.id));
}

TEST_F(CaptureControllerTest, SecretClipIsPurgedAfterAnHourWithItsPicture)
{
    ASSERT_TRUE(QDir().mkpath(images.path()));
    const QString hash = ContentHash::ofData("secret picture");
    // The picture file is named after the clip's content hash, and the purge deletes it along with
    // the clip.
    const QString picture = writePicture(images.filePath(hash + ".png"));
    const Clip secret = storeClip(QStringLiteral("Screenshot"), ClipKind::Image,
                                  SensitiveReason::PasswordLike, start, hash);
    const Clip ordinary = storeClip(QStringLiteral("note"), ClipKind::Text, std::nullopt, start,
                                    ContentHash::ofText(QStringLiteral("note")));

    auto controller = startedController();
    // At 59 min the secret and its file remain; by 61 min both are gone and the ordinary clip
    // stays.
    clock.advance(59min);
    EXPECT_TRUE(store->clip(secret.id));
    EXPECT_TRUE(QFile::exists(picture));

    clock.advance(2min);
    EXPECT_FALSE(store->clip(secret.id));
    EXPECT_TRUE(store->clip(ordinary.id));
    EXPECT_FALSE(QFile::exists(picture));
}

TEST_F(CaptureControllerTest, PurgeKeepsPicturesThatAnotherClipStillShows)
{
    ASSERT_TRUE(QDir().mkpath(images.path()));
    const QString hash = ContentHash::ofData("shared picture");
    const QString picture = writePicture(images.filePath(hash + ".png"));
    // Two hours old when capture starts, so it is purged at once, with no clock advance.
    const Clip secret = storeClip(QStringLiteral("old secret"), ClipKind::Image,
                                  SensitiveReason::PasswordLike, start.addSecs(-7200), hash);
    // A path as a content hash, as a hostile server could send, never names a file.
    const QString outside = writePicture(folder.filePath(QStringLiteral("outside.png")));
    const Clip odd =
        storeClip(QStringLiteral("odd"), ClipKind::Image, SensitiveReason::PasswordLike,
                  start.addSecs(-7200), QStringLiteral("../outside"));
    // The same picture synced from another computer: a second row with the same hash.
    const Clip copy{.id = SecureRandom::uuid(),
                    .createdAt = start,
                    .kind = ClipKind::Image,
                    .text = QStringLiteral("copy"),
                    .contentHash = hash};
    // Not sensitive, so it stays and keeps the shared picture file in use.
    store->applyRemote(copy, start);

    auto controller = startedController();

    // Both files survive: one is still shown by the copy, and the other lies outside the images
    // folder. Both secret rows are gone.
    EXPECT_TRUE(QFile::exists(picture));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_FALSE(store->clip(secret.id));
    EXPECT_FALSE(store->clip(odd.id));
    EXPECT_TRUE(store->clip(copy.id));
}

// richStored stores an HTML part before pasting; an empty expectedText skips the plain-text check;
// plain asks for plain text only.
struct PasteCase
{
    const char *name;
    Clip clip;
    bool richStored;
    QStringList expectedFormats;
    QByteArray expectedText;
    bool plain = false;
};

TEST_F(CaptureControllerTest, PasteWritesEachKindWithTheSecretFlagForSecrets)
{
    const QString picture = writePicture(folder.filePath(QStringLiteral("p.png")));
    // Builds a clip hashed by its text, optionally sensitive and with an image URL.
    const auto clip = [this](ClipKind kind, const QString &text,
                             std::optional<SensitiveReason> sensitive = std::nullopt,
                             std::optional<QString> imageURL = std::nullopt) {
        return Clip{.id = SecureRandom::uuid(),
                    .createdAt = start,
                    .kind = kind,
                    .text = text,
                    .contentHash = ContentHash::ofText(text),
                    .sensitive = sensitive,
                    .imageURL = imageURL};
    };
    const QString marker = PasteboardWatcher::selfMarker;
    // Rich text goes as html first; a secret drops it and gains the hint; files go as a URI list
    // plus the copied-files format; a readable local picture goes as PNG. A picture with a
    // non-file URL, or a local file that cannot be read, falls back to the clip's text.
    const QList<PasteCase> cases{
        {"text with rich text",
         clip(ClipKind::Text, "hello"),
         true,
         {html, plainText, marker},
         "hello"},
        {"secret text",
         clip(ClipKind::Text, "hunter2", SensitiveReason::PasswordLike),
         true,
         {plainText, marker, passwordManagerHint},
         "hunter2"},
        {"files",
         clip(ClipKind::File, "/tmp/a\n\n/tmp/b"),
         false,
         {uriList, gnomeCopiedFiles, marker},
         {}},
        {"local picture",
         clip(ClipKind::Image, "Image 4 × 4", std::nullopt,
              QUrl::fromLocalFile(picture).toString()),
         false,
         {png, marker},
         {}},
        {"server picture",
         clip(ClipKind::Image, "Image 8 × 8", std::nullopt, "media:abc"),
         false,
         {plainText, marker},
         "Image 8 × 8"},
        {"plain text asked for",
         clip(ClipKind::Text, "rich words"),
         true,
         {plainText, marker},
         "rich words",
         true},
        {"unreadable local picture goes as its text",
         clip(ClipKind::Image, "Image 2 × 2", SensitiveReason::Concealed,
              QUrl::fromLocalFile(folder.filePath("missing.png")).toString()),
         false,
         {plainText, marker, passwordManagerHint},
         "Image 2 × 2"},
    };
    auto controller = startedController();
    for (const PasteCase &test : cases) {
        SCOPED_TRACE(test.name);
        const Clip stored = store->ingest(test.clip);
        if (test.richStored)
            store->saveRich(*RichText::make(std::nullopt, "<b>x</b>"), stored.id);

        // plain is set only in the plain-text case, where it drops the stored HTML.
        controller->paste(stored, test.plain);

        EXPECT_EQ(clipboard.content().names(), test.expectedFormats);
        if (!test.expectedText.isEmpty()) {
            EXPECT_EQ(clipboard.content().data(plainText), test.expectedText);
        }
    }
    // Pasting while capturing ingests nothing: the controller's own writes are not captured back.
    EXPECT_TRUE(ingested.isEmpty());
}

TEST_F(CaptureControllerTest, PastedFilesAreTheNonEmptyLines)
{
    auto controller = startedController();
    // The empty middle line is skipped, and each path becomes a file URL ending in CRLF.
    controller->paste(Clip{.id = SecureRandom::uuid(),
                           .createdAt = start,
                           .kind = ClipKind::File,
                           .text = QStringLiteral("/tmp/a\n\n/tmp/b")});
    EXPECT_EQ(clipboard.content().data(uriList), "file:///tmp/a\r\nfile:///tmp/b\r\n");
}

} // namespace

namespace {

TEST_F(CaptureControllerTest, PastingAClipAListCarriesCutPutsTheWholeClipOnTheClipboard)
{
    QStringList paths;
    // 2000 entries make each clip long enough that the listing returns it cut.
    for (int index = 0; index < 2000; ++index)
        paths.append(QStringLiteral("/home/ada/photos/holiday-%1.jpg").arg(index));
    const QString longText = QStringLiteral("a line of copied output\n").repeated(2000);
    const QList<std::tuple<ClipKind, QString, QString, QByteArray>> cases{
        {ClipKind::Text, longText, plainText, longText.toUtf8()},
        {ClipKind::File, paths.join(u'\n'), uriList,
         (QStringLiteral("file://") + paths.join(QStringLiteral("\r\nfile://")) +
          QStringLiteral("\r\n"))
             .toUtf8()},
    };
    const auto controller = startedController();
    for (const auto &[kind, text, format, expected] : cases) {
        // Each case starts from an empty history so the limit-1 fetch returns this clip.
        store->eraseHistory();
        storeClip(text, kind, std::nullopt, start, ContentHash::ofText(text));
        const QList<Clip> listed =
            store->fetch(LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .limit = 1});
        ASSERT_EQ(listed.size(), 1);
        // The listed clip is cut, so pasting it must read the full text from the store.
        ASSERT_TRUE(listed[0].cut) << rawText(kind).toStdString();

        controller->paste(listed[0]);
        // The whole text, or every path as a CRLF-terminated file URL, reaches the clipboard.
        EXPECT_EQ(clipboard.content().data(format), expected) << rawText(kind).toStdString();
    }
}

TEST_F(CaptureControllerTest, AClipThatCannotBeReadWholeLeavesTheClipboardAsItWas)
{
    const QString path = folder.filePath(QStringLiteral("library.sqlite"));
    // A file-backed store, so a second connection can change it underneath.
    store = LibraryStore::openFile(path, images.path());
    const QString longText = QStringLiteral("a line of copied output\n").repeated(2000);
    storeClip(longText, ClipKind::Text, std::nullopt, start, ContentHash::ofText(longText));
    const QList<Clip> listed =
        store->fetch(LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .limit = 1});
    ASSERT_EQ(listed.size(), 1);
    ASSERT_TRUE(listed[0].cut);
    const auto controller = startedController();
    // Pasted first so the clipboard holds a known value.
    const Clip earlier = storeClip(QStringLiteral("earlier"), ClipKind::Text, std::nullopt, start,
                                   QStringLiteral("e"));
    ASSERT_TRUE(controller->paste(earlier));

    // The table the read needs, dropped under the store by another connection.
    Database::openFile(path)->write(
        [](Connection &db) { db.execute(QStringLiteral("DROP TABLE clip")); });
    // The full read fails, paste returns false and the earlier clip stays on the clipboard.
    EXPECT_FALSE(controller->paste(listed[0]));
    EXPECT_EQ(clipboard.content().data(plainText), QByteArray("earlier"));
}

} // namespace
