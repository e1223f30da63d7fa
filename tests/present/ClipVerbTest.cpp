/*
 * Checks which verbs ClipVerb offers for a clip and what those verbs carry. secondary takes a
 * clip, an onMac flag and an optional address detector, and returns verbs in a fixed order ending
 * in pin, share and delete. Tests compare the offered ids, then the payloads found by id, then
 * labels and symbols for paste and copy-only use. Further tests cover the maps verb's length and
 * shelf limits, verb equality and hashing, and distinct ids within one list.
 */
#include "present/ClipVerb.h"

#include "PresentFixtures.h"
#include "common/QtPrinters.h"
#include "present/ClipDisplay.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Action = ClipVerb::Action;

QStringList idsOf(const QList<ClipVerb> &verbs)
{
    QStringList ids;
    for (const ClipVerb &verb : verbs)
        ids.append(verb.id());
    return ids;
}

// Returns the first verb with that id, or null. The pointer points into verbs, so the list must
// outlive it.
const ClipVerb *find(const QList<ClipVerb> &verbs, const QString &id)
{
    for (const ClipVerb &verb : verbs) {
        if (verb.id() == id)
            return &verb;
    }
    return nullptr;
}

// Every offered list in these tests ends with these three ids in this order, so the cases append
// it.
const QStringList tail = {"pin", "share", "delete"};

TEST(ClipVerb, ASecretClipOffersOnlyDelete)
{
    // For every kind and both pin states, a clip marked sensitive gets only delete, although its
    // read shelf and skill repo would offer more. The primary label gains "once", and the primary
    // symbol still follows the kind.
    for (const ClipKind kind : allClipKinds()) {
        for (const bool pinned : {false, true}) {
            Clip clip = clipOf(kind, QStringLiteral("https://example.com"));
            clip.sensitive = SensitiveReason::ApiKey;
            clip.pinned = pinned;
            clip.userCollection = Collection::Read;
            clip.skillRepo = SkillRepoRef{QStringLiteral("o"), QStringLiteral("r")};
            EXPECT_EQ(idsOf(ClipVerb::secondary(clip, true)), QStringList({"delete"}));
            EXPECT_EQ(ClipVerb::primaryLabel(clip, false), u"Paste once");
            EXPECT_EQ(ClipVerb::primaryLabel(clip, true), u"Copy once");
            EXPECT_EQ(ClipVerb::symbol(ClipVerb(Action::Primary), clip),
                      kind == ClipKind::Url ? u"link" : u"doc.on.doc");
        }
    }
}

// change adjusts the base clip before secondary is called, and onMac becomes secondary's second
// argument.
struct OfferCase
{
    const char *name;
    ClipKind kind;
    const char *text;
    std::function<void(Clip &)> change;
    bool onMac;
    QStringList ids;
};

// Sets only the server's shelf and leaves userCollection unset.
const auto onShelf = [](Collection shelf) {
    return [shelf](Clip &clip) { clip.collection = shelf; };
};
TEST(ClipVerb, OffersTheVerbsOfEachKindAndFlag)
{
    const auto skills = [](Clip &clip) {
        clip.skillRepo = SkillRepoRef{QStringLiteral("anthropics"), QStringLiteral("skills")};
    };
    // "Everything at once" shows the order: install, read, toggleRead, open, md, keep, then the
    // tail. Read verbs follow the effective shelf, where userCollection wins over collection in
    // both directions. An unparsable link keeps md but loses open. Install and finder need onMac.
    // Unparsable e-mails and colours add nothing. "Copy without parameters" needs both the Prompts
    // shelf and a parameter, and keep disappears once the clip is kept.
    const OfferCase cases[] = {
        {"link to read", ClipKind::Url, " https://example.com/a \n", onShelf(Collection::Read),
         true, QStringList{"read", "toggleRead", "open-https://example.com/a", "md"} + tail},
        {"link filed by the user on read", ClipKind::Url, "https://example.com/a",
         [](Clip &clip) {
             clip.collection = Collection::Tools;
             clip.userCollection = Collection::Read;
         },
         true, QStringList{"read", "toggleRead", "open-https://example.com/a", "md"} + tail},
        {"link moved off read by the user", ClipKind::Url, "https://example.com/a",
         [](Clip &clip) {
             clip.collection = Collection::Read;
             clip.userCollection = Collection::Tools;
         },
         true, QStringList{"open-https://example.com/a", "md"} + tail},
        {"link that does not parse", ClipKind::Url, "https://exa mple.com", unchanged, true,
         QStringList{"md"} + tail},
        {"skills repository on the desktop", ClipKind::Url, "https://github.com/anthropics/skills",
         skills, true,
         QStringList{"install", "open-https://github.com/anthropics/skills", "md"} + tail},
        {"skills repository elsewhere", ClipKind::Url, "https://github.com/anthropics/skills",
         skills, false, QStringList{"open-https://github.com/anthropics/skills", "md"} + tail},
        {"e-mail address", ClipKind::Email, "ada@example.com", unchanged, true,
         QStringList{"compose-New email"} + tail},
        {"e-mail address that does not parse", ClipKind::Email, "ada lovelace@example.com",
         unchanged, true, tail},
        {"phone number", ClipKind::Phone, "+1 (23) 45", unchanged, true,
         QStringList{"compose-Call", "compose-Message"} + tail},
        {"colour", ClipKind::Color, "#F80", unchanged, true,
         QStringList{"copy-Copy hex", "copy-Copy as CSS", "copy-Copy as SwiftUI"} + tail},
        {"colour that does not parse", ClipKind::Color, "hsl(1, 2%, 3%)", unchanged, true, tail},
        {"code", ClipKind::Code, "x()", unchanged, true,
         QStringList{"copy-Copy as Markdown block"} + tail},
        {"json", ClipKind::Json, "{}", unchanged, true,
         QStringList{"copy-Copy as Markdown block"} + tail},
        {"command", ClipKind::Command, "ls", unchanged, true,
         QStringList{"copy-Copy as Markdown block"} + tail},
        {"files on the desktop", ClipKind::File, "/tmp/a", unchanged, true,
         QStringList{"finder"} + tail},
        {"files elsewhere", ClipKind::File, "/tmp/a", unchanged, false, tail},
        {"image", ClipKind::Image, "Image · 1×1", unchanged, true, tail},
        {"markdown", ClipKind::Markdown, "# x", unchanged, true, tail},
        {"number", ClipKind::Number, "42", unchanged, true, tail},
        {"prompt with parameters", ClipKind::Text, "draw a cat --ar 16:9 --v",
         onShelf(Collection::Prompts), true, QStringList{"copy-Copy without parameters"} + tail},
        {"prompt without parameters", ClipKind::Text, "draw a cat", onShelf(Collection::Prompts),
         true, tail},
        {"parameters off the prompts shelf", ClipKind::Text, "draw a cat --ar 16:9",
         onShelf(Collection::Ideas), true, tail},
        {"agent clip", ClipKind::Text, "x", [](Clip &clip) { clip.origin = ClipOrigin::Agent; },
         true, QStringList{"keep"} + tail},
        {"kept agent clip", ClipKind::Text, "x",
         [](Clip &clip) {
             clip.origin = ClipOrigin::Agent;
             clip.kept = true;
         },
         true, tail},
        {"everything at once", ClipKind::Url, "https://github.com/anthropics/skills",
         [&](Clip &clip) {
             skills(clip);
             clip.collection = Collection::Read;
             clip.origin = ClipOrigin::Agent;
         },
         true,
         QStringList{"install", "read", "toggleRead", "open-https://github.com/anthropics/skills",
                     "md", "keep"} +
             tail},
    };
    for (const OfferCase &testCase : cases) {
        // Each case starts from a fresh clip of its own kind and text.
        Clip clip = clipOf(testCase.kind, QString::fromUtf8(testCase.text));
        testCase.change(clip);
        EXPECT_EQ(idsOf(ClipVerb::secondary(clip, testCase.onMac)), testCase.ids) << testCase.name;
    }
}

TEST(ClipVerb, PayloadsCarryTheTextsAndAddressesToUse)
{
    struct PayloadCase
    {
        const char *name;
        ClipKind kind;
        const char *text;
        std::function<void(Clip &)> change;
        const char *id;
        ClipVerb expected;
    };
    const PayloadCase cases[] = {
        {"link text is the bare link", ClipKind::Url, "  https://www.example.com/a\n", unchanged,
         "md",
         ClipVerb::markdownLink(QStringLiteral("[example.com/a](https://www.example.com/a)"))},
        {"link text is the title", ClipKind::Url, "https://example.com/a",
         [](Clip &clip) { clip.title = QStringLiteral("A post"); }, "md",
         ClipVerb::markdownLink(QStringLiteral("[A post](https://example.com/a)"))},
        {"an empty title is still the title", ClipKind::Url, "https://example.com/a",
         [](Clip &clip) { clip.title = QString(); }, "md",
         ClipVerb::markdownLink(QStringLiteral("[](https://example.com/a)"))},
        {"open the trimmed link", ClipKind::Url, "\thttps://example.com/a ", unchanged,
         "open-https://example.com/a",
         ClipVerb::open(QUrl(QStringLiteral("https://example.com/a")),
                        QStringLiteral("example.com"))},
        {"new e-mail", ClipKind::Email, " ada@example.com\n", unchanged, "compose-New email",
         ClipVerb::compose(QStringLiteral("New email"), QStringLiteral("envelope"),
                           QUrl(QStringLiteral("mailto:ada@example.com")))},
        {"call", ClipKind::Phone, "+1 (23) 45", unchanged, "compose-Call",
         ClipVerb::compose(QStringLiteral("Call"), QStringLiteral("phone"),
                           QUrl(QStringLiteral("tel:+12345")))},
        {"message", ClipKind::Phone, "+1 (23) 45", unchanged, "compose-Message",
         ClipVerb::compose(QStringLiteral("Message"), QStringLiteral("message"),
                           QUrl(QStringLiteral("sms:+12345")))},
        {"digits of any script", ClipKind::Phone, "٠١٢-٣ ext", unchanged, "compose-Call",
         ClipVerb::compose(QStringLiteral("Call"), QStringLiteral("phone"),
                           QUrl(QStringLiteral("tel:٠١٢٣")))},
        {"hex", ClipKind::Color, "#F80", unchanged, "copy-Copy hex",
         ClipVerb::copyText(QStringLiteral("Copy hex"), QStringLiteral("#FF8800"))},
        {"css", ClipKind::Color, "#F80", unchanged, "copy-Copy as CSS",
         ClipVerb::copyText(QStringLiteral("Copy as CSS"), QStringLiteral("rgb(255 136 0)"))},
        {"swiftui", ClipKind::Color, "#F80", unchanged, "copy-Copy as SwiftUI",
         ClipVerb::copyText(QStringLiteral("Copy as SwiftUI"),
                            QStringLiteral("Color(red: 1.000, green: 0.533, blue: 0.000)"))},
        {"fence named by the first user topic", ClipKind::Code, "\nlet x = 1\n",
         [](Clip &clip) {
             // The first user topic, lowercased, names the fence instead of the server's tag. The
             // newlines around the code are dropped before wrapping.
             clip.tags = {QStringLiteral("Rust")};
             clip.userTags = QStringList{QStringLiteral("Notes"), QStringLiteral("Swift")};
         },
         "copy-Copy as Markdown block",
         ClipVerb::copyText(QStringLiteral("Copy as Markdown block"),
                            QStringLiteral("```notes\nlet x = 1\n```"))},
        {"fence named by the server's topic", ClipKind::Code, "let x = 1",
         [](Clip &clip) { clip.tags = {QStringLiteral("Rust")}; }, "copy-Copy as Markdown block",
         ClipVerb::copyText(QStringLiteral("Copy as Markdown block"),
                            QStringLiteral("```rust\nlet x = 1\n```"))},
        {"bare fence when the user cleared the topics", ClipKind::Command, "ls",
         [](Clip &clip) {
             // A user tag list that is set but empty overrides the server's tags and leaves the
             // fence unnamed.
             clip.tags = {QStringLiteral("Shell")};
             clip.userTags = QStringList();
         },
         "copy-Copy as Markdown block",
         ClipVerb::copyText(QStringLiteral("Copy as Markdown block"),
                            QStringLiteral("```\nls\n```"))},
        {"prompt without its parameters", ClipKind::Text, "draw a cat --ar 16:9 --v",
         [](Clip &clip) { clip.userCollection = Collection::Prompts; },
         "copy-Copy without parameters",
         ClipVerb::copyText(QStringLiteral("Copy without parameters"),
                            QStringLiteral("draw a cat"))},
        {"skills repository", ClipKind::Url, "https://github.com/o/r",
         [](Clip &clip) {
             clip.skillRepo = SkillRepoRef{QStringLiteral("o"), QStringLiteral("r")};
         },
         "install", ClipVerb::installSkill(SkillRepoRef{QStringLiteral("o"), QStringLiteral("r")})},
    };
    for (const PayloadCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Clip clip = clipOf(testCase.kind, QString::fromUtf8(testCase.text));
        testCase.change(clip);
        // onMac is true so that the install verb is among those offered.
        const QList<ClipVerb> verbs = ClipVerb::secondary(clip, true);
        const ClipVerb *verb = find(verbs, QString::fromUtf8(testCase.id));
        ASSERT_TRUE(verb);
        // The failure message shows the url and text of the verb that was found.
        EXPECT_TRUE(*verb == testCase.expected)
            << verb->url().toString().toStdString() << " " << verb->text().toStdString();
    }
}

// Fixture whose fake detector reports a fixed address; mapsUrl asks secondary with that detector.
class AddressTest : public testing::Test
{
protected:
    AddressTest() { detector.address = QStringLiteral("1 Main St, Springfield"); }

    // A text of the given number of user-perceived characters that holds the address.
    QString textOf(qsizetype characters, const QString &filler = QStringLiteral("x")) const
    {
        // Address, space, fillers and a final x add up to the requested count when each filler is
        // one user-perceived character. The address here is 22 characters, so textOf(299) has 22 +
        // 1 + 275 + 1.
        return detector.address + u' ' + filler.repeated(characters - detector.address.size() - 2) +
               u'x';
    }

    std::optional<QUrl> mapsUrl(const Clip &clip) const
    {
        const QList<ClipVerb> verbs = ClipVerb::secondary(clip, true, &detector);
        const ClipVerb *verb = find(verbs, QStringLiteral("maps"));
        if (!verb)
            return std::nullopt;
        // When the maps verb is offered, it comes right before the tail, and this checks that in
        // passing.
        EXPECT_EQ(idsOf(verbs).mid(idsOf(verbs).indexOf(u"maps") + 1), tail);
        return verb->url();
    }

    FakeAddressDetector detector;
};

TEST_F(AddressTest, TextUnder300CharactersIsSearched)
{
    // 299 characters is searched and 300 is not, so the limit is below 300.
    const auto url = mapsUrl(clipOf(ClipKind::Text, textOf(299)));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toString(QUrl::FullyEncoded), u"maps://?q=1%20Main%20St,%20Springfield");
    EXPECT_FALSE(mapsUrl(clipOf(ClipKind::Text, textOf(300))));
}

TEST_F(AddressTest, CharactersAreCountedAsTheUserSeesThem)
{
    // The limit counts what the user sees, not UTF-16 code units. 275 family emoji make far more
    // than 300 code units, yet the text is still searched.
    const QString family = QStringLiteral("👩‍👩‍👧"); // one character, eight code units
    EXPECT_TRUE(mapsUrl(clipOf(ClipKind::Text, textOf(299, family))));
    EXPECT_FALSE(mapsUrl(clipOf(ClipKind::Text, textOf(300, family))));
    const QString crLf = QStringLiteral("\r\n"); // one character, two code units
    EXPECT_TRUE(mapsUrl(clipOf(ClipKind::Text, textOf(299, crLf))));
    EXPECT_FALSE(mapsUrl(clipOf(ClipKind::Text, textOf(300, crLf))));
}

TEST_F(AddressTest, OnlyTextOrThePeopleShelfIsSearched)
{
    // Link text is skipped until the clip's shelf is People, and Markdown is not searched here.
    Clip link = clipOf(ClipKind::Url, textOf(40));
    EXPECT_FALSE(mapsUrl(link));
    link.collection = Collection::People;
    EXPECT_TRUE(mapsUrl(link));

    Clip markdown = clipOf(ClipKind::Markdown, textOf(40));
    EXPECT_FALSE(mapsUrl(markdown));
}

TEST_F(AddressTest, NothingIsOfferedWithoutADetectorOrAnAddress)
{
    const Clip clip = clipOf(ClipKind::Text, textOf(40));
    // Without a detector no maps verb appears, leaving only the tail.
    EXPECT_EQ(idsOf(ClipVerb::secondary(clip, true)), tail);
    // A reported address that does not occur in the clip's text also yields no maps verb.
    detector.address = QStringLiteral("Elsewhere 5");
    EXPECT_FALSE(mapsUrl(clip));
}

TEST_F(AddressTest, TheAddressIsEncodedForAQuery)
{
    detector.address = QStringLiteral("東京都千代田区1-1 #2 (rear) & co?");
    // The clip's text is the address itself. Non-ASCII characters become UTF-8 percent escapes and
    // spaces and '#' are escaped, while '(', ')', '&' and '?' stay literal under FullyEncoded.
    const auto url = mapsUrl(clipOf(ClipKind::Text, detector.address));
    ASSERT_TRUE(url);
    EXPECT_EQ(
        url->toString(QUrl::FullyEncoded),
        u"maps://?q=%E6%9D%B1%E4%BA%AC%E9%83%BD%E5%8D%83%E4%BB%A3%E7%94%B0%E5%8C%BA1-1%20%232%20"
        u"(rear)%20&%20co?");
}

// The open verb of a link clip, as the clip's verbs make it.
ClipVerb openLink(const char *link)
{
    const QString text = QString::fromUtf8(link);
    // The host is empty when ClipDisplay::host finds none, as for a link written without a scheme.
    return ClipVerb::open(QUrl(text), ClipDisplay::host(text).value_or(QString()));
}

// label is the text expected when pasting is possible, copyOnlyLabel the text when label's third
// argument is true, and symbol applies to both.
struct LabelCase
{
    const char *name;
    ClipVerb verb;
    std::function<void(Clip &)> change;
    const char *label;
    const char *copyOnlyLabel;
    const char *symbol;
};

TEST(ClipVerb, LabelsAndSymbols)
{
    const auto read = [](Clip &clip) { clip.readAt = testNow(); };
    const auto pinned = [](Clip &clip) { clip.pinned = true; };
    const auto kind = [](ClipKind kind) { return [kind](Clip &clip) { clip.kind = kind; }; };
    // Open becomes "Open on GitHub" only for github.com or a subdomain of it as written. A
    // capitalised host, a path that mentions it, or a link without a scheme all get plain Open.
    // Primary labels name links, images and files but not code. The toggle-read and pin labels and
    // symbols flip with readAt and pinned.
    const LabelCase cases[] = {
        {"primary of text", ClipVerb(Action::Primary), unchanged, "Paste", "Copy", "doc.on.doc"},
        {"primary of a link", ClipVerb(Action::Primary), kind(ClipKind::Url), "Paste link",
         "Copy link", "link"},
        {"primary of an image", ClipVerb(Action::Primary), kind(ClipKind::Image), "Paste image",
         "Copy image", "doc.on.doc"},
        {"primary of files", ClipVerb(Action::Primary), kind(ClipKind::File), "Paste files",
         "Copy files", "doc.on.doc"},
        {"primary of code", ClipVerb(Action::Primary), kind(ClipKind::Code), "Paste", "Copy",
         "doc.on.doc"},
        {"open", openLink("https://example.com/github.com"), unchanged, "Open", "Open",
         "arrow.up.right.square"},
        {"open on GitHub", openLink("https://www.github.com/o/r"), unchanged, "Open on GitHub",
         "Open on GitHub", "arrow.up.right.square"},
        {"open a GitHub subdomain", openLink("https://gist.github.com/x"), unchanged,
         "Open on GitHub", "Open on GitHub", "arrow.up.right.square"},
        // The test is on the host as written, which is case-sensitive.
        {"open GitHub written in capitals", openLink("https://GitHub.com/o/r"), unchanged, "Open",
         "Open", "arrow.up.right.square"},
        {"open a path without a host", openLink("github.com/o/r"), unchanged, "Open", "Open",
         "arrow.up.right.square"},
        {"copy text", ClipVerb::copyText(QStringLiteral("Copy hex"), QStringLiteral("#000000")),
         unchanged, "Copy hex", "Copy hex", "doc.on.doc"},
        {"markdown link", ClipVerb::markdownLink(QStringLiteral("[a](b)")), unchanged,
         "Paste as Markdown", "Copy as Markdown", "text.badge.plus"},
        {"maps", ClipVerb::maps(QUrl(QStringLiteral("maps://?q=x"))), unchanged, "Open in Maps",
         "Open in Maps", "map"},
        {"compose",
         ClipVerb::compose(QStringLiteral("Call"), QStringLiteral("phone"),
                           QUrl(QStringLiteral("tel:1"))),
         unchanged, "Call", "Call", "phone"},
        {"install", ClipVerb::installSkill({QStringLiteral("o"), QStringLiteral("r")}), unchanged,
         "Install on this Mac…", "Install on this Mac…", "laptopcomputer.and.arrow.down"},
        {"read", ClipVerb(Action::Read), unchanged, "Read in Quillmoor", "Read in Quillmoor",
         "book"},
        {"mark as read", ClipVerb(Action::ToggleRead), unchanged, "Mark as Read", "Mark as Read",
         "checkmark.circle"},
        {"mark as unread", ClipVerb(Action::ToggleRead), read, "Mark as Unread", "Mark as Unread",
         "circle"},
        {"keep", ClipVerb(Action::Keep), unchanged, "Keep", "Keep", "tray.and.arrow.down"},
        {"pin", ClipVerb(Action::Pin), unchanged, "Pin", "Pin", "pin"},
        {"unpin", ClipVerb(Action::Pin), pinned, "Unpin", "Unpin", "pin.slash"},
        {"share", ClipVerb(Action::Share), unchanged, "Share", "Share", "square.and.arrow.up"},
        {"reveal", ClipVerb(Action::RevealInFinder), unchanged, "Show in Finder", "Show in Finder",
         "folder"},
        {"delete", ClipVerb(Action::Delete), unchanged, "Delete", "Delete", "trash"},
    };
    for (const LabelCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Every case starts from the text clip "x", which only change alters.
        Clip clip = clipOf(ClipKind::Text, QStringLiteral("x"));
        testCase.change(clip);
        EXPECT_EQ(ClipVerb::label(testCase.verb, clip, false), QString::fromUtf8(testCase.label));
        EXPECT_EQ(ClipVerb::label(testCase.verb, clip, true),
                  QString::fromUtf8(testCase.copyOnlyLabel));
        EXPECT_EQ(ClipVerb::symbol(testCase.verb, clip), QString::fromUtf8(testCase.symbol));
    }
}

TEST(ClipVerb, EqualVerbsHaveOneIdentityAndHash)
{
    // Equality and hash cover the label, symbol and url, but the id leaves out the symbol. So call
    // and otherSymbol differ yet share an id.
    const QUrl tel(QStringLiteral("tel:1"));
    const ClipVerb call = ClipVerb::compose(QStringLiteral("Call"), QStringLiteral("phone"), tel);
    const ClipVerb sameCall =
        ClipVerb::compose(QStringLiteral("Call"), QStringLiteral("phone"), tel);
    const ClipVerb otherSymbol =
        ClipVerb::compose(QStringLiteral("Call"), QStringLiteral("message"), tel);
    EXPECT_TRUE(call == sameCall);
    EXPECT_EQ(qHash(call), qHash(sameCall));
    EXPECT_FALSE(call == otherSymbol);
    EXPECT_EQ(call.id(), otherSymbol.id());

    const ClipVerb hex = ClipVerb::copyText(QStringLiteral("Copy hex"), QStringLiteral("#000000"));
    EXPECT_FALSE(hex == ClipVerb::copyText(QStringLiteral("Copy hex"), QStringLiteral("#FFFFFF")));
    EXPECT_FALSE(ClipVerb::installSkill({QStringLiteral("o"), QStringLiteral("r")}) ==
                 ClipVerb::installSkill({QStringLiteral("o"), QStringLiteral("s")}));
    EXPECT_FALSE(ClipVerb(Action::Pin) == ClipVerb(Action::Share));

    // call and sameCall collapse into one, as do the two Pin verbs, leaving call, otherSymbol, hex
    // and Pin.
    const QSet<ClipVerb> verbs = {
        call, sameCall, otherSymbol, hex, ClipVerb(Action::Pin), ClipVerb(Action::Pin)};
    EXPECT_EQ(verbs.size(), 4);
}

TEST(ClipVerb, IdentifiersWithinOneListAreDistinct)
{
    // No detector is passed, so the colour on the People shelf gets no maps verb. Its three copy
    // verbs, and the phone's Call and Message, must still have distinct ids, which the label
    // inside each id provides.
    Clip colour = clipOf(ClipKind::Color, QStringLiteral("#F80"));
    colour.userCollection = Collection::People;
    Clip phone = clipOf(ClipKind::Phone, QStringLiteral("+1 555 0100"));
    for (const Clip &clip : {colour, phone}) {
        const QStringList ids = idsOf(ClipVerb::secondary(clip, true));
        // The set of ids is as large as the list only when no id repeats.
        EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size())
            << ids.join(u' ').toStdString();
    }
}

} // namespace
