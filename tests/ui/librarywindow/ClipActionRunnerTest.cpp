/*
 * Drives ClipActionRunner with the fixture's view state, clipboard, store, fake opener and fake
 * revealer. menu() lists the right-click entries for a clip, run() carries out one verb on a clip,
 * and activate() copies a clip and hands it to the Services' onActivate callback. The tests check
 * which verbs each kind of clip offers, and that addresses reach the opener only after the scheme
 * checks. They also check what the clipboard holds after a copy, how the copied flash runs out on
 * the fixture's manual clock, and that a secret is deleted only when its paste succeeds.
 */
#include "StateFixture.h"
#include "platform/Clipboard.h"

namespace {

class ClipActionRunnerTest : public StateFixture
{
public:
    // Flattens each menu entry to one string: "— " in front when a divider stands above it, and "
    // !" after a destructive entry. A whole menu then compares as one list.
    QStringList labels(const Clip &clip)
    {
        QStringList shown;
        for (const ClipActionRunner::MenuEntry &entry : ClipActionRunner::menu(clip))
            shown.append((entry.dividerBefore ? QStringLiteral("— ") : QString()) + entry.label +
                         (entry.destructive ? QStringLiteral(" !") : QString()));
        return shown;
    }

    // A format that is absent reads as an empty byte array, so it fails an equality check instead
    // of throwing.
    QByteArray clipboardData(const QString &format)
    {
        return clipboard.content().data(format).value_or(QByteArray());
    }
};

TEST_F(ClipActionRunnerTest, MenusListTheClipsVerbsWithoutShare)
{
    const auto kind = [](ClipKind kind, const char *text) {
        return Clip{.kind = kind, .text = QString::fromLatin1(text)};
    };
    // A password-like text clip gets only two entries, and never the kind-specific verbs.
    Clip secret = kind(ClipKind::Text, "hunter2");
    secret.sensitive = SensitiveReason::PasswordLike;
    const std::vector<std::pair<Clip, QStringList>> cases{
        {kind(ClipKind::Color, "#FF8800"),
         {"Copy", "Copy hex", "Copy as CSS", "Copy as SwiftUI", "Pin", "— Delete !"}},
        {kind(ClipKind::Url, "https://example.com/a"),
         {"Copy link", "Open", "Copy as Markdown", "Pin", "— Delete !"}},
        {kind(ClipKind::File, "/home/ada/a.txt"),
         {"Copy files", "Show in Finder", "Pin", "— Delete !"}},
        {secret, {"Copy once", "— Delete !"}},
    };
    for (const auto &[clip, expected] : cases)
        EXPECT_EQ(labels(clip), expected) << qPrintable(clip.text);
    // Only a missing verb is checked here, so the entry is not carried out through run().
    EXPECT_FALSE(ClipActionRunner::menu(secret).first().verb) << "the first entry activates";
}

TEST_F(ClipActionRunnerTest, AddressesReachTheDesktopOnlyThroughTheChecks)
{
    // Any stored clip will do; only the verb's address decides whether anything launches.
    const Clip clip = add(QStringLiteral("anything"));
    const auto compose = [](const char *address) {
        return ClipVerb::compose(QStringLiteral("Send"), QStringLiteral("envelope"),
                                 QUrl(QString::fromLatin1(address)));
    };
    const auto open = [](const char *address) {
        const QUrl url(QString::fromLatin1(address));
        return ClipVerb::open(url, url.host());
    };
    const std::vector<std::pair<ClipVerb, bool>> cases{
        {open("https://example.com/page"), true},
        {open("http://example.com/"), true},
        {open("file:///home/ada/run.sh"), false},
        {open("steam://run/42"), false},
        {open("javascript:alert(1)"), false},
        {compose("tel:+4412345"), true},
        {compose("sms:+4412345"), true},
        {compose("mailto:a@b.co"), true},
        {compose("mailto:a@b.co?attach=/home/u/.ssh/id_rsa&x=.com"), false},
        {compose("mailto:a@b.co#part"), false},
        {compose("https://example.com/"), false},
        {ClipVerb::maps(QUrl(QStringLiteral("maps://?q=Main%20Street"))), false},
    };
    for (const auto &[verb, opens] : cases) {
        // Cleared each round, so each case sees only its own launch.
        opener.launched.clear();
        runner.run(verb, clip);
        // A passing verb launches exactly its own url, once. A refused one launches nothing.
        EXPECT_EQ(opener.launched, opens ? QList<QUrl>{verb.url()} : QList<QUrl>{})
            << qPrintable(verb.url().toString());
    }
}

// From the first clip, the blank line and the relative path are dropped. The two absolute paths go
// out in one reveal call, and the one with a space stays whole. The second clip holds only a
// relative path and reveals nothing, not even an empty list, so `revealed` has exactly one entry.
TEST_F(ClipActionRunnerTest, ShowInFinderRevealsTheAbsolutePathsOfAFileClip)
{
    runner.run(ClipVerb(ClipVerb::Action::RevealInFinder),
               Clip{.kind = ClipKind::File,
                    .text = QStringLiteral("/home/ada/a.txt\n\nnotes/b.txt\n/tmp/c d.png\n")});
    runner.run(ClipVerb(ClipVerb::Action::RevealInFinder),
               Clip{.kind = ClipKind::File, .text = QStringLiteral("relative.txt")});
    EXPECT_EQ(revealer.revealed, (QList<QStringList>{{QStringLiteral("/home/ada/a.txt"),
                                                      QStringLiteral("/tmp/c d.png")}}));
}

TEST_F(ClipActionRunnerTest, ACopyVerbPutsOnlyItsTextWithTheMarkerAndFlashes)
{
    const Clip colour =
        add(QStringLiteral("rgb(255, 136, 0)"), [](Clip &clip) { clip.kind = ClipKind::Color; });
    // Index 1 is the second entry of a colour's menu. The ASSERT makes sure it really is "Copy
    // hex" before it runs.
    const ClipActionRunner::MenuEntry hex = ClipActionRunner::menu(colour)[1];
    ASSERT_EQ(hex.label, QStringLiteral("Copy hex"));
    runner.run(*hex.verb, colour);
    // The clipboard holds exactly two formats: the plain text and the self marker, with nothing
    // else.
    EXPECT_EQ(clipboard.content().names(),
              (QStringList{ClipboardFormats::plainText, PasteboardWatcher::selfMarker}));
    // "rgb(255, 136, 0)" becomes hex digit by digit: 255 is FF, 136 is 88 and 0 is 00.
    EXPECT_EQ(clipboardData(ClipboardFormats::plainText), QByteArray("#FF8800"));
    EXPECT_EQ(state.copiedFlash(), colour.id);
    library.clock->advance(ClipActionRunner::flashTime);
    EXPECT_FALSE(state.copiedFlash());
    // A copy verb is not an activation, so the fixture's `activated` list stays empty.
    EXPECT_TRUE(activated.isEmpty());
}

// The steps imply a flash of 1600 ms. x's flash would have ended 600 ms after y's began, while y's
// flash ends only after 600 + 999 + 1 ms.
TEST_F(ClipActionRunnerTest, ALaterFlashOwnsTheCapsuleUntilItsOwnTimeRunsOut)
{
    const Clip x = add(QStringLiteral("x"));
    const Clip y = add(QStringLiteral("y"));
    runner.activate(x);
    library.clock->advance(std::chrono::seconds(1));
    runner.activate(y);
    EXPECT_EQ(state.copiedFlash(), y.id);
    library.clock->advance(std::chrono::milliseconds(600));
    EXPECT_EQ(state.copiedFlash(), y.id) << "x's time ran out but the flash is y's";
    library.clock->advance(std::chrono::milliseconds(999));
    EXPECT_EQ(state.copiedFlash(), y.id);
    library.clock->advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(state.copiedFlash());
}

// The replacement onActivate records whether the clip is still undeleted in the store at paste
// time, then pastes through the capture controller. The test thereby pins the order: the clip is
// put on the clipboard, then pasted, and only then deleted.
TEST_F(ClipActionRunnerTest, AnActivatedSecretIsMarkedSecretAndDeletedOnceOnTheClipboard)
{
    const Clip secret = add(QStringLiteral("hunter2"),
                            [](Clip &clip) { clip.sensitive = SensitiveReason::PasswordLike; });
    state.setSelected(secret.id);
    bool storedWhilePasting = false;
    ClipActionRunner checking(ClipActionRunner::Services{
        .state = state,
        .clipboard = clipboard,
        .opener = opener,
        .revealer = revealer,
        .clock = *library.clock,
        .onActivate =
            [&](const Clip &clip) {
                // value() throws if the store has no such clip. A set deletedAt means the clip is
                // deleted.
                storedWhilePasting = !library.store->clip(clip.id).value().deletedAt;
                return capture.paste(clip);
            },
    });
    checking.activate(secret);
    EXPECT_TRUE(storedWhilePasting);
    EXPECT_EQ(clipboardData(ClipboardFormats::plainText), QByteArray("hunter2"));
    EXPECT_EQ(clipboardData(PasteboardWatcher::selfMarker), QByteArray("1"));
    // Along with the text, the clipboard carries the self marker and the KDE password-manager
    // hint, and no HTML format.
    EXPECT_EQ(clipboardData(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    EXPECT_FALSE(clipboard.content().names().contains(QStringLiteral("text/html")));
    EXPECT_TRUE(library.store->clip(secret.id).value().deletedAt) << "deleted";
    EXPECT_EQ(state.copiedFlash(), secret.id);
    // The selection stays on the secret even though the store now marks it deleted.
    EXPECT_EQ(state.selected(), secret.id);
}

TEST_F(ClipActionRunnerTest, AnActivatedSecretThatDidNotReachTheClipboardIsKept)
{
    const Clip secret = add(QStringLiteral("hunter2"),
                            [](Clip &clip) { clip.sensitive = SensitiveReason::PasswordLike; });
    // An onActivate that returns false plays a paste that never reached the clipboard. The clip
    // must then stay undeleted and get no flash.
    ClipActionRunner failing(ClipActionRunner::Services{
        .state = state,
        .clipboard = clipboard,
        .opener = opener,
        .revealer = revealer,
        .clock = *library.clock,
        .onActivate = [](const Clip &) { return false; },
    });
    failing.activate(secret);
    EXPECT_FALSE(library.store->clip(secret.id).value().deletedAt);
    EXPECT_EQ(state.copiedFlash(), std::nullopt);
}

TEST_F(ClipActionRunnerTest, EditingVerbsGoThroughTheModel)
{
    const Clip clip = add(QStringLiteral("https://example.com/read"), [](Clip &clip) {
        clip.kind = ClipKind::Url;
        clip.collection = Collection::Read;
        clip.skillRepo = SkillRepoRef{QStringLiteral("ada"), QStringLiteral("skills")};
    });
    // Re-reads the store on every call, so each check sees the effect of the verb just run.
    const auto stored = [&] { return library.store->clip(clip.id).value(); };
    runner.run(ClipVerb(ClipVerb::Action::Pin), clip);
    EXPECT_TRUE(stored().pinned);
    runner.run(ClipVerb(ClipVerb::Action::ToggleRead), clip);
    EXPECT_TRUE(stored().readAt);
    runner.run(ClipVerb(ClipVerb::Action::Read), clip);
    EXPECT_EQ(readers, QList<QUuid>{clip.id});
    // Read and installSkill end in the fixture's `readers` and `installs` lists, not in the store.
    runner.run(ClipVerb::installSkill(*clip.skillRepo), clip);
    EXPECT_EQ(installs, QList<SkillRepoRef>{*clip.skillRepo});

    state.setSelected(clip.id);
    runner.run(ClipVerb(ClipVerb::Action::Delete), clip);
    EXPECT_FALSE(state.selected());
    EXPECT_TRUE(stored().deletedAt);
}

} // namespace
