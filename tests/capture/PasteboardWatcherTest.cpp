/*
 * Drives a PasteboardWatcher against a fake clipboard and a manual clock, and checks which copies
 * become CopyEvents and what those events carry. The fixture builds each watcher with a lambda
 * that reads the member frontApp on every call. It records every copied signal into one list and
 * keeps a pointer to the newest watcher, so copied() can wait until a slow read has ended. Held
 * reads on the fake clipboard let tests finish reads in any order, then check timestamps, ordering
 * and the effect of stopping. Denied access, ignored applications and repeated announcements show
 * that a consumed change is never read later.
 */
#include "capture/PasteboardWatcher.h"

#include "clips/Intake.h"
#include "common/CopyEventPrinter.h"
#include "common/Eventually.h"
#include "fakes/FakeClipboard.h"
#include "fakes/ManualClock.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixed starting time of the manual clock; tests that advance the clock derive their expected
// timestamps from it, e.g. one second later gives readTime.addSecs(1).
const QDateTime readTime = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
const QString editor = QStringLiteral("org.gnome.TextEditor");
const QString sourcePage = QStringLiteral("https://example.org/article");

// Adds formats in the order given, and the tables rely on this: expected pasteboardTypes lists
// repeat that same order.
ClipboardContent contentOf(std::initializer_list<std::pair<QString, QByteArray>> formats)
{
    ClipboardContent content;
    for (const auto &[name, data] : formats)
        content.add(name, data);
    return content;
}

// Encodes the image into an in-memory byte array in the named format, e.g. "PNG" or "JPEG", so
// tests can offer bytes that a real decoder accepts.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A solid-colour RGB32 image; only its width and height matter, because they are what imageSize is
// compared with.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

class PasteboardWatcherTest : public ::testing::Test
{
protected:
    // The front-application lambda reads frontApp when it is called, not when the watcher is
    // created, so a test can change frontApp afterwards. Each copied event is appended to events,
    // and latest is set for copied() to poll.
    std::unique_ptr<PasteboardWatcher> makeWatcher()
    {
        auto watcher = std::make_unique<PasteboardWatcher>(
            clipboard, [this] { return frontApp; }, clock);
        QObject::connect(watcher.get(), &PasteboardWatcher::copied,
                         [this](const CopyEvent &event) { events.append(event); });
        latest = watcher.get();
        return watcher;
    }

    // What one copy by another application yields, once a large one has been decoded too.
    std::optional<CopyEvent> copied(const ClipboardContent &content)
    {
        // Counting events before the copy lets the result tell whether this copy produced an
        // event, rather than returning one left over from an earlier copy.
        const qsizetype before = events.size();
        clipboard.copy(content);
        // Decoding a large image may end after the copy call returns, so wait for the watcher to
        // leave its reading state before looking at events.
        EXPECT_TRUE(eventually([&] { return !latest->isReading(); }));
        // The last event is returned only if the list grew; an unchanged size means the copy
        // yielded no event.
        return events.size() > before ? std::optional(events.last()) : std::nullopt;
    }

    // Every event's at value comes from this clock, so a test controls the times only by advancing
    // it.
    ManualClock clock{readTime};
    FakeClipboard clipboard;
    // Reported as the source application of each copy, which is why every expected event carries
    // sourceApp = editor.
    std::optional<QString> frontApp = editor;
    QList<CopyEvent> events;
    // Non-owning: the unique_ptr returned by makeWatcher owns the watcher and must outlive every
    // copied() call that dereferences this pointer.
    const PasteboardWatcher *latest = nullptr;
};

// One table row. It holds a trace name, the formats the clipboard offers, and the expected event,
// or nullopt when the change must yield no copy.
struct ReadCase
{
    const char *name;
    ClipboardContent content;
    std::optional<CopyEvent> expected;
};

TEST_F(PasteboardWatcherTest, ReadsFilesElseImageElseTextWithItsRichForms)
{
    const QByteArray pngBytes = encoded(picture(4, 3), "PNG");
    const QByteArray jpeg = encoded(picture(5, 2), "JPEG");
    const QString hint = ClipboardFormats::passwordManagerHint;
    const QString concealed = QStringLiteral("org.nspasteboard.ConcealedType");
    const QString marker = PasteboardWatcher::selfMarker;
    const QString source = PasteboardWatcher::chromiumSourceURL;
    using namespace ClipboardFormats;

    // Together the rows fix the precedence. File URLs beat text and images, text beats an image,
    // and an image needs to decode. pasteboardTypes keeps the offered formats in order but drops a
    // password hint whose value is not "secret". The self marker suppresses the whole copy, and an
    // empty clipboard is no copy.
    const QList<ReadCase> cases{
        {"text with html and rtf",
         contentOf({{html, "<b>hi</b>"}, {rtf, "{\\rtf1 hi}"}, {plainText, "hi"}}),
         CopyEvent{.text = "hi",
                   .pasteboardTypes = {html, rtf, plainText},
                   .rich = RichText::make("{\\rtf1 hi}", "<b>hi</b>"),
                   .sourceApp = editor}},
        {"empty rich parts are left out", contentOf({{html, ""}, {plainText, "hi"}}),
         CopyEvent{.text = "hi", .pasteboardTypes = {html, plainText}, .sourceApp = editor}},
        {"empty text is passed on", contentOf({{plainText, ""}}),
         CopyEvent{.pasteboardTypes = {plainText}, .sourceApp = editor}},
        {"html without text is no copy", contentOf({{html, "<p>only</p>"}}), std::nullopt},
        {"text keeps its source page",
         contentOf({{plainText, "quote"}, {source, sourcePage.toUtf8()}}),
         CopyEvent{.text = "quote",
                   .pasteboardTypes = {plainText, source},
                   .sourceApp = editor,
                   .sourceURL = sourcePage}},
        {"file urls make a file copy without source page",
         contentOf({{uriList, "file:///home/ann/a%20b.txt\r\n# comment\r\nfile:///tmp/c.png\r\n"},
                    {plainText, "a b.txt"},
                    {source, sourcePage.toUtf8()}}),
         CopyEvent{.files = QStringList{"/home/ann/a b.txt", "/tmp/c.png"},
                   .pasteboardTypes = {uriList, plainText, source},
                   .sourceApp = editor}},
        {"web addresses in a uri list are text",
         contentOf({{uriList, "https://example.org/\r\n"}, {plainText, "https://example.org/"}}),
         CopyEvent{.text = "https://example.org/",
                   .pasteboardTypes = {uriList, plainText},
                   .sourceApp = editor}},
        {"a png is kept as offered", contentOf({{png, pngBytes}, {source, sourcePage.toUtf8()}}),
         CopyEvent{.image = pngBytes,
                   .imageSize = ImageSize{4, 3},
                   .pasteboardTypes = {png, source},
                   .sourceApp = editor,
                   .sourceURL = sourcePage}},
        {"another image format is converted to png", contentOf({{"image/jpeg", jpeg}}),
         CopyEvent{.image = encoded(QImage::fromData(jpeg), "PNG"),
                   .imageSize = ImageSize{5, 2},
                   .pasteboardTypes = {"image/jpeg"},
                   .sourceApp = editor}},
        {"text wins over an image", contentOf({{png, pngBytes}, {plainText, "caption"}}),
         CopyEvent{.text = "caption", .pasteboardTypes = {png, plainText}, .sourceApp = editor}},
        {"an image that does not decode is no copy", contentOf({{png, "not a png"}}), std::nullopt},
        {"our own marker is never read", contentOf({{plainText, "ours"}, {marker, "1"}}),
         std::nullopt},
        {"a secret hint is a pasteboard type", contentOf({{plainText, "pw"}, {hint, "secret"}}),
         CopyEvent{.text = "pw", .pasteboardTypes = {plainText, hint}, .sourceApp = editor}},
        {"any other hint is left out", contentOf({{plainText, "pw"}, {hint, "public"}}),
         CopyEvent{.text = "pw", .pasteboardTypes = {plainText}, .sourceApp = editor}},
        {"concealed types are passed on", contentOf({{plainText, "pw"}, {concealed, ""}}),
         CopyEvent{.text = "pw", .pasteboardTypes = {plainText, concealed}, .sourceApp = editor}},
        {"a clipboard whose owner left is no copy", ClipboardContent(), std::nullopt},
    };

    // One started watcher reads every row in turn. Because copied() compares event counts, a row
    // only passes with an event of its own.
    const auto watcher = makeWatcher();
    watcher->start();
    for (const ReadCase &test : cases) {
        SCOPED_TRACE(test.name);
        // One second per row gives each row a distinct time; the expected at is filled from the
        // clock here instead of being written into the table.
        clock.advance(std::chrono::seconds(1));
        std::optional<CopyEvent> expected = test.expected;
        if (expected)
            expected->at = clock.now();
        EXPECT_EQ(copied(test.content), expected);
    }
}

// Either mark carrying the secret value must make Intake flag the clip as Concealed, even though
// the text itself looks ordinary.
TEST_F(PasteboardWatcherTest, SecretMarksReachIntakeAsConcealed)
{
    const auto watcher = makeWatcher();
    watcher->start();
    for (const QString &type : {ClipboardFormats::passwordManagerHint,
                                QStringLiteral("org.nspasteboard.ConcealedType")}) {
        SCOPED_TRACE(type.toStdString());
        const std::optional<CopyEvent> event =
            copied(contentOf({{ClipboardFormats::plainText, "ordinary words"},
                              {type, ClipboardFormats::passwordManagerSecret}}));
        ASSERT_TRUE(event);
        EXPECT_EQ(Intake::clip(*event)->sensitive, SensitiveReason::Concealed);
    }
}

TEST_F(PasteboardWatcherTest, ImageOfExactlyTheLimitIsCapturedOneByteMoreIsNot)
{
    // A PNG decoder stops at the image end, so trailing bytes pad it to any size.
    const QByteArray png = encoded(picture(2, 2), "PNG");
    // Zero padding brings the buffer to exactly maxImageBytes; e.g. a 70-byte PNG would get
    // maxImageBytes − 70 zeros, and the image still decodes.
    const QByteArray atLimit = png + QByteArray(PasteboardWatcher::maxImageBytes - png.size(), 0);
    const auto watcher = makeWatcher();
    watcher->start();

    const std::optional<CopyEvent> captured = copied(contentOf({{ClipboardFormats::png, atLimit}}));
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->image->size(), PasteboardWatcher::maxImageBytes);

    // One byte over the limit, maxImageBytes + 1, must give no event at all.
    EXPECT_EQ(copied(contentOf({{ClipboardFormats::png, atLimit + '\0'}})), std::nullopt);
}

TEST_F(PasteboardWatcherTest, IgnoredApplicationsCopyIsNotReadAtAll)
{
    const auto watcher = makeWatcher();
    // The ignore predicate receives the front application, here the editor reported through
    // frontApp.
    watcher->setShouldIgnore([](const std::optional<QString> &app) { return app == editor; });
    watcher->start();
    // The read log is cleared after start, so only reads caused by the copy below are counted.
    clipboard.clearReads();

    clipboard.copy(contentOf({{ClipboardFormats::plainText, "hidden"}}));
    // An empty read log shows the ignored copy's content was never fetched, not merely fetched and
    // dropped.
    EXPECT_TRUE(clipboard.reads().isEmpty());
    EXPECT_TRUE(events.isEmpty());

    // The list is asked afresh at every copy, and the ignored change stays consumed.
    watcher->setShouldIgnore([](const std::optional<QString> &) { return false; });
    // Announcing the same change again after the rule is lifted must not capture it; only the new
    // copy below is read.
    clipboard.announce();
    EXPECT_TRUE(events.isEmpty());
    clipboard.copy(contentOf({{ClipboardFormats::plainText, "seen"}}));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().text, QStringLiteral("seen"));
}

TEST_F(PasteboardWatcherTest, ContentPresentAtCreationIsNeverCaptured)
{
    // Content is placed before the watcher exists. The announce after start reports it again, and
    // the watcher must still treat it as already seen.
    clipboard.copyQuietly(contentOf({{ClipboardFormats::plainText, "before"}}));
    const auto watcher = makeWatcher();
    watcher->start();
    clipboard.announce();
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(PasteboardWatcherTest, AChangeAnnouncedTwiceYieldsOneEvent)
{
    const auto watcher = makeWatcher();
    watcher->start();
    // One change announced twice must be recognised as the same change and read only once.
    clipboard.copyQuietly(contentOf({{ClipboardFormats::plainText, "one"}}));
    clipboard.announce();
    clipboard.announce();
    EXPECT_EQ(events.size(), 1);
}

TEST_F(PasteboardWatcherTest, ChangeMadeWhileAccessIsDeniedIsSkippedForGood)
{
    const auto watcher = makeWatcher();
    watcher->start();
    // With access denied, the copy's content must not be read at all.
    clipboard.setAccessBehavior(ClipboardAccess::AlwaysDeny);
    clipboard.clearReads();
    clipboard.copy(contentOf({{ClipboardFormats::plainText, "denied"}}));
    EXPECT_TRUE(clipboard.reads().isEmpty());

    clipboard.setAccessBehavior(ClipboardAccess::Default);
    // Once access is restored, announcing the denied change again still yields nothing; only the
    // next real change produces an event.
    clipboard.announce();
    EXPECT_TRUE(events.isEmpty());
    clipboard.copy(contentOf({{ClipboardFormats::plainText, "allowed"}}));
    EXPECT_EQ(events.size(), 1);
}

TEST_F(PasteboardWatcherTest, AnnouncedChangeIsReadAtOnceSoQuickCopiesEachCount)
{
    const auto watcher = makeWatcher();
    watcher->start();
    // Three copies back to back with no waiting in between; each must give its own event, in
    // order.
    for (const char *text : {"first", "second", "third"})
        clipboard.copy(contentOf({{ClipboardFormats::plainText, text}}));
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events.at(1).text, QStringLiteral("second"));
}

// A large copy is still being read when a small one made a second later has been read: each
// keeps the time it was made at, so the library lists them in the order they were made.
TEST_F(PasteboardWatcherTest, ReadsEndingOutOfOrderKeepTheTimesOfTheirCopies)
{
    const auto watcher = makeWatcher();
    watcher->start();
    // From here on, reads stay unanswered until answerHeld is called with the change count they
    // belong to.
    clipboard.holdReads();
    clipboard.copy(contentOf({{ClipboardFormats::plainText, "large"}}));
    // The large copy's change count is remembered so that its read can be answered last.
    const qint64 large = clipboard.changeCount();
    clock.advance(std::chrono::seconds(1));
    clipboard.copy(contentOf({{ClipboardFormats::plainText, "small"}}));
    EXPECT_TRUE(watcher->isReading());

    // The small copy's read is answered first, so its event comes first, yet it carries readTime
    // plus one second while the large one keeps readTime.
    clipboard.answerHeld(clipboard.changeCount());
    clipboard.answerHeld(large);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events.at(0).text, QStringLiteral("small"));
    EXPECT_EQ(events.at(0).at, readTime.addSecs(1));
    EXPECT_EQ(events.at(1).text, QStringLiteral("large"));
    EXPECT_EQ(events.at(1).at, readTime);
    EXPECT_FALSE(watcher->isReading());
}

// The clock's time may not move between two copies; their order must still show.
TEST_F(PasteboardWatcherTest, CopiesWithinOneTickOfTheClockKeepTheirOrder)
{
    const auto watcher = makeWatcher();
    watcher->start();
    clipboard.holdReads();
    for (const char *text : {"first", "second", "third"})
        clipboard.copy(contentOf({{ClipboardFormats::plainText, text}}));
    // Reads are answered from the newest change down to the first, so they end in reverse order
    // while the clock never moves.
    for (qint64 change = clipboard.changeCount(); change > 0; --change)
        clipboard.answerHeld(change);
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events.at(2).text, QStringLiteral("first"));
    EXPECT_LT(events.at(2).at, events.at(1).at);
    EXPECT_LT(events.at(1).at, events.at(0).at);
    // The earliest copy keeps the clock's own time, and each later copy must get a strictly later
    // time.
    EXPECT_EQ(events.at(2).at, readTime);
}

TEST_F(PasteboardWatcherTest, EventsFlowOnlyWhileStarted)
{
    const auto watcher = makeWatcher();
    int finished = 0;
    // Counts finished signals, to show that stop emits it once even when it is called twice.
    QObject::connect(watcher.get(), &PasteboardWatcher::finished, [&finished] { ++finished; });

    // A copy made before start must produce no event.
    clipboard.copy(contentOf({{ClipboardFormats::plainText, "before start"}}));
    watcher->start();
    // A read still under way as the watcher stops ends in no event either.
    clipboard.holdReads();
    clipboard.copy(contentOf({{ClipboardFormats::plainText, "read while stopping"}}));
    // Stopping while a read is still held; answering that read afterwards must not produce an
    // event.
    watcher->stop();
    watcher->stop();
    clipboard.answerHeld(clipboard.changeCount());
    // A copy after stop must be ignored as well.
    clipboard.copy(contentOf({{ClipboardFormats::plainText, "after stop"}}));

    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(finished, 1);
}

} // namespace
