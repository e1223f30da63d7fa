#include "base/WorkerThread.h"
#include "capture/PasteboardWatcher.h"
#include "clips/Intake.h"
#include "common/Eventually.h"
#include "platform/QtClipboard.h"
#include "store/LibraryFilter.h"
#include "store/LibraryStore.h"
#include "x11/HelperProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Copy = std::unique_ptr<HelperProcess>;

// xclip and xsel, as scripts and terminals run them, leave a process of their own serving
// the copy and exit; xclip's may take the clipboard only after that.
Copy detachedCopy(const QString &program, const QStringList &arguments, const QByteArray &text)
{
    auto copy = std::make_unique<HelperProcess>(program, arguments);
    copy->feed(text);
    EXPECT_TRUE(copy->waitForExit());
    EXPECT_EQ(copy->exitCode(), 0);
    return copy;
}

Copy xclip(const QByteArray &text)
{
    return detachedCopy(QStringLiteral("xclip"), {"-selection", "clipboard"}, text);
}

// Returns once the helper owns the clipboard.
Copy helperCopy(const QStringList &arguments, const QByteArray &input = {})
{
    auto copy =
        std::make_unique<HelperProcess>(QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER), arguments);
    if (!input.isEmpty())
        copy->feed(input);
    EXPECT_FALSE(copy->waitForLine(QStringLiteral("copied")).isEmpty());
    return copy;
}

// A text of about the given size, made of numbered lines so that a piece lost or repeated
// shows.
QByteArray numberedLines(qsizetype bytes)
{
    QByteArray text;
    text.reserve(bytes + 32);
    for (int line = 1; text.size() < bytes; ++line)
        text += "line " + QByteArray::number(line) + " of a long copy\n";
    return text;
}

// The watcher as the application runs it, storing every copy on a worker thread of its own:
// every read answers a change notice.
class ClipboardCopies
{
public:
    ClipboardCopies()
        : m_store(LibraryStore::openInMemory(m_images.path()))
        , m_watcher(m_clipboard, [] { return QStringLiteral("writer"); })
    {
        QObject::connect(&m_watcher, &PasteboardWatcher::copied, [this](const CopyEvent &event) {
            m_texts.append(event.text);
            m_worker.post([this, event] {
                if (const std::optional<Clip> clip = Intake::clip(event))
                    m_store->ingest(*clip);
            });
        });
        m_watcher.start();
    }

    bool arrives(const QByteArray &text, int timeoutMs = 20'000) const
    {
        const QString wanted = QString::fromUtf8(text);
        return eventually([&] { return m_texts.contains(wanted); }, timeoutMs);
    }

    // Once the last copy has arrived and no read is under way, every earlier copy has been
    // read as often as it ever will be; then the worker stores what it was given.
    bool settlesAfter(const QByteArray &last, int timeoutMs = 20'000)
    {
        if (!arrives(last, timeoutMs) || !eventually([&] { return !m_watcher.isReading(); }))
            return false;
        std::atomic<bool> stored = false;
        m_worker.post([&stored] { stored = true; });
        return eventually([&] { return stored.load(); });
    }

    // A last copy by another owner.
    void expectEachStoredOnce(const QList<QByteArray> &texts)
    {
        const Copy sentinel = helperCopy({"text/plain=sentinel"});
        ASSERT_TRUE(settlesAfter("sentinel"));
        QHash<QString, int> copyCounts;
        for (const Clip &row : rows())
            copyCounts.insert(row.text, row.copyCount);
        QStringList wrong;
        for (const QByteArray &text : texts) {
            const int count = copyCounts.value(QString::fromUtf8(text));
            if (count != 1)
                wrong.append(
                    QStringLiteral("%1 (%2 times)").arg(QString::fromUtf8(text)).arg(count));
        }
        EXPECT_EQ(copyCounts.size(), texts.size() + 1) << "rows, the sentinel's included";
        EXPECT_TRUE(wrong.isEmpty()) << "not stored once: " << wrong.join(", ").toStdString();
    }

    // Newest first, as the library lists them.
    QList<Clip> rows() const
    {
        LibraryFilter all;
        all.limit = 1000;
        QList<Clip> rows;
        for (const Clip &row : m_store->fetch(all))
            rows.append(m_store->whole(row).value_or(row));
        return rows;
    }

    bool isStored(const QByteArray &text) const
    {
        const QList<Clip> all = rows();
        const QString wanted = QString::fromUtf8(text);
        return std::any_of(all.begin(), all.end(),
                           [&](const Clip &row) { return row.text == wanted; });
    }

    const QStringList &texts() const { return m_texts; }
    bool isReading() const { return m_watcher.isReading(); }

private:
    QTemporaryDir m_images;
    std::unique_ptr<LibraryStore> m_store;
    QtClipboard m_clipboard;
    PasteboardWatcher m_watcher;
    QStringList m_texts;
    // Last, so that it ends first: its jobs use the store.
    WorkerThread<> m_worker{QStringLiteral("copies")};
};

// The clipboard's owner as the server sees it, asked on a connection of the test's own.
class OwnerProbe
{
public:
    OwnerProbe()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        const char name[] = "CLIPBOARD";
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        m_clipboard = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    ~OwnerProbe() { xcb_disconnect(m_connection); }
    OwnerProbe(const OwnerProbe &) = delete;
    OwnerProbe &operator=(const OwnerProbe &) = delete;

    xcb_window_t owner() const
    {
        xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr);
        const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        return owner;
    }

private:
    xcb_connection_t *m_connection;
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
};

struct Owner
{
    const char *name;
    std::function<Copy(const QByteArray &text)> copy;
};

void PrintTo(const Owner &owner, std::ostream *out)
{
    *out << owner.name;
}

const Owner owners[] = {
    {"xclip", xclip},
    {"xclip_with_loops",
     [](const QByteArray &text) {
         return detachedCopy(QStringLiteral("xclip"), {"-selection", "clipboard", "-loops", "5"},
                             text);
     }},
    {"xsel",
     [](const QByteArray &text) {
         return detachedCopy(QStringLiteral("xsel"), {"--clipboard", "--input"}, text);
     }},
    {"qt_program",
     [](const QByteArray &text) { return helperCopy({"text/plain=" + QString::fromUtf8(text)}); }},
    {"xcb_owner", [](const QByteArray &text) { return helperCopy({"--raw"}, text); }},
    {"xcb_owner_answering_timestamp_with_text",
     [](const QByteArray &text) {
         return helperCopy({"--raw", "--timestamp-as-text"}, text);
     }},
};

class ClipboardOwnerTest : public ::testing::TestWithParam<Owner>
{};

// Links, sentences and commands often begin alike. Each copy is made once the one before
// has arrived, so no copy can be overtaken: every one must be stored.
TEST_P(ClipboardOwnerTest, CopiesThatBeginAlikeAreEachStoredOnce)
{
    ClipboardCopies copies;
    const QList<QByteArray> texts{"QQQQ one", "QQQQ two", "QQQQ three",
                                  "probe 1",  "probe 2",  "probe 3"};
    std::vector<Copy> owners;
    for (const QByteArray &text : texts) {
        owners.push_back(GetParam().copy(text));
        ASSERT_TRUE(copies.arrives(text))
            << text.constData() << " after " << copies.texts().size() << " copies arrived";
    }
    copies.expectEachStoredOnce(texts);
}

INSTANTIATE_TEST_SUITE_P(Owners, ClipboardOwnerTest, ::testing::ValuesIn(owners),
                         [](const auto &info) { return std::string(info.param.name); });

// An owner that answers TIMESTAMP with its text leaves the time its change was announced
// with; two such owners taking the clipboard within one millisecond share it.
TEST(UntoldOwnerTimes, TwoCopiesTakenAtOneTimeAreBothStored)
{
    ClipboardCopies copies;
    const Copy first = helperCopy({"--raw", "--timestamp-as-text"}, "one time, first");
    ASSERT_TRUE(copies.arrives("one time, first"));
    const QString time = first->latest(QStringLiteral("copied")).section(u' ', 2);
    const Copy second =
        helperCopy({"--raw", "--timestamp-as-text", "--at", time}, "one time, second");
    ASSERT_TRUE(copies.arrives("one time, second"));
    copies.expectEachStoredOnce({"one time, first", "one time, second"});
}

// How quickly a script copies is what this test is about, so the copies are spaced by a
// fixed wait. It begins once the copy is in place: xclip's own process exits before the one
// it leaves behind has taken the clipboard.
TEST(XclipCopies, CopiesFiftyMillisecondsApartAreEachStoredOnce)
{
    ClipboardCopies copies;
    const OwnerProbe probe;
    QList<QByteArray> texts;
    for (int number = 1; number <= 100; ++number) {
        texts.append("https://example.org/articles/" + QByteArray::number(number));
        const xcb_window_t before = probe.owner();
        const Copy copy = xclip(texts.last());
        ASSERT_TRUE(eventually([&] { return probe.owner() != before; }));
        QTest::qWait(50);
    }
    copies.expectEachStoredOnce(texts);
}

// The largest is well under the most a transfer may hold.
TEST(XclipCopies, LargeCopiesAreStoredWhole)
{
    ClipboardCopies copies;
    for (const qsizetype size : {qsizetype(1) << 20, qsizetype(16) << 20}) {
        SCOPED_TRACE(size);
        const QByteArray text = numberedLines(size);
        const Copy copy = xclip(text);
        ASSERT_TRUE(copies.settlesAfter(text, 60'000));
        EXPECT_TRUE(copies.isStored(text));
    }
}

// The owner hands out its text in twelve pieces a quarter of a second apart: the whole
// transfer takes longer than the owner may stay silent.
TEST(IncrementalCopies, SlowOwnerThatKeepsSendingIsReadToTheEnd)
{
    ClipboardCopies copies;
    const QByteArray text = numberedLines(12 * 20'000 - 100);
    const Copy copy = helperCopy({"--raw", "--chunk", "20000", "--pause", "250"}, text);
    ASSERT_TRUE(copies.settlesAfter(text));
    EXPECT_TRUE(copies.isStored(text));
}

// Its first piece would follow ten minutes after the transfer began.
TEST(IncrementalCopies, OwnerFallingSilentIsGivenUpAndTheNextCopyIsStored)
{
    ClipboardCopies copies;
    const Copy silent =
        helperCopy({"--raw", "--chunk", "1000", "--pause", "600000"}, numberedLines(5000));
    ASSERT_FALSE(silent->waitForLine(QStringLiteral("delivered")).isEmpty());
    copies.expectEachStoredOnce({});
    EXPECT_EQ(copies.texts(), QStringList{"sentinel"});
}

// A large or slow copy, still being handed out when small copies follow it.
struct LargeCopyRow
{
    const char *name;
    qsizetype bytes;
    // How the helper program hands the text out, or none for xclip.
    const char *helper;
    // Sent to the owner once its transfer has begun, if any.
    const char *signal;
    // Whether its owner hands it out to the end.
    bool served;
};

void PrintTo(const LargeCopyRow &row, std::ostream *out)
{
    *out << row.name;
}

// 2 MiB in pieces of 64 KiB a tenth of a second apart: over three seconds, while the small
// copies are made.
const char slowPieces[] = "--chunk 65536 --pause 100";

const LargeCopyRow largeCopyRows[] = {
    {"xclip_answering_the_time_with_its_text", qsizetype(16) << 20, nullptr, "", true},
    {"owner_answering_the_time_with_its_text", qsizetype(2) << 20,
     "--timestamp-as-text --chunk 65536 --pause 5", "", true},
    {"slow_owner", qsizetype(2) << 20, slowPieces, "", true},
    {"owner_that_stops_answering", qsizetype(2) << 20, slowPieces, "STOP", false},
    {"owner_that_goes_away", qsizetype(2) << 20, slowPieces, "KILL", false},
};

// The copies are made by a script, whatever the test's own thread is doing meanwhile: the
// large one from file $2; once it is on the clipboard, small ones by xclip, the first at once
// and the others half a second apart. The helper program is $1; what it tells goes to file
// $3, and its process is told as "owner".
QString copyScript(const LargeCopyRow &row, const QList<QByteArray> &small)
{
    QString script = row.helper
                         ? QStringLiteral("\"$1\" --raw %1 < \"$2\" > \"$3\" & owner=$!;"
                                          "echo \"owner $owner\";"
                                          "until grep -q copied \"$3\"; do sleep 0.05; done;")
                               .arg(QString::fromUtf8(row.helper))
                         : QStringLiteral("xclip -selection clipboard \"$2\";");
    if (*row.signal)
        script += QStringLiteral("until grep -q delivered \"$3\"; do sleep 0.01; done;"
                                 "kill -%1 $owner;")
                      .arg(QString::fromUtf8(row.signal));
    for (const QByteArray &text : small)
        script += QStringLiteral("sleep %1; printf '%2' | xclip -selection clipboard;")
                      .arg(text == small.first() ? "0.1" : "0.5", QString::fromUtf8(text));
    return script;
}

class LargeCopyTest : public ::testing::TestWithParam<LargeCopyRow>
{};

// Each small copy is kept once, the library lists every copy in the order they were made,
// and the large one is kept when its owner hands it out to the end, handed out once.
TEST_P(LargeCopyTest, SmallCopiesMadeWhileItIsReadAreEachKeptInCopyOrder)
{
    const LargeCopyRow &row = GetParam();
    ClipboardCopies copies;
    QTemporaryDir files;
    const QByteArray large = numberedLines(row.bytes);
    QFile text(files.filePath(QStringLiteral("large.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly) && text.write(large) == large.size());
    text.close();
    const QString told = files.filePath(QStringLiteral("owner.txt"));
    QList<QByteArray> small;
    for (int number = 1; number <= 5; ++number)
        small.append("https://example.org/after-a-large-copy/" + QByteArray::number(number));

    HelperProcess script(QStringLiteral("/bin/sh"),
                         {"-c", copyScript(row, small), "copies",
                          QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER), text.fileName(), told});
    // The owner the script leaves behind, stopped or not, goes with the test.
    const struct OwnerGoes
    {
        const HelperProcess &script;
        ~OwnerGoes()
        {
            if (const pid_t pid = script.latest(QStringLiteral("owner")).toInt(); pid > 0)
                ::kill(pid, SIGKILL);
        }
    } ownerGoes{script};
    ASSERT_TRUE(script.waitForExit(60'000));
    ASSERT_TRUE(copies.settlesAfter(small.last()));

    QStringList listed;
    for (const Clip &clip : copies.rows()) {
        listed.append(clip.text == QString::fromUtf8(large) ? QStringLiteral("large") : clip.text);
        EXPECT_EQ(clip.copyCount, 1) << listed.last().toStdString();
    }
    QStringList expected;
    for (auto each = small.crbegin(); each != small.crend(); ++each)
        expected.append(QString::fromUtf8(*each));
    if (row.served)
        expected.append(QStringLiteral("large"));
    EXPECT_EQ(listed, expected);
    // xclip tells nothing; the helper tells each time it hands the text out.
    QFile deliveries(told);
    if (deliveries.open(QIODevice::ReadOnly))
        EXPECT_LE(deliveries.readAll().count("delivered "), 1);
}

INSTANTIATE_TEST_SUITE_P(Owners, LargeCopyTest, ::testing::ValuesIn(largeCopyRows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
