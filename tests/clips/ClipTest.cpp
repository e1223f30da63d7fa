/*
 * Checks the Clip value type and its enum helpers. Each case builds a fresh link clip with link()
 * and changes single fields. Together the cases pin four things: user-set shelf and tags override
 * the server ones, a clip counts as unread only under one set of conditions, equality sees every
 * field, and every raw text of ClipKind and Collection converts back to its case.
 */
#include "clips/Clip.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Builds a Url clip at a fixed UTC instant with a new random id. updatedAt is left out so the
// first test can see what it defaults to.
Clip link()
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    return Clip{.id = QUuid::createUuid(),
                .createdAt = at,
                .kind = ClipKind::Url,
                .text = QStringLiteral("https://example.org/post")};
}

TEST(Clip, UpdatedAtLeftOutTakesCreatedAt)
{
    const Clip clip = link();
    EXPECT_EQ(clip.updatedAt, clip.createdAt);
}

TEST(Clip, UserShelfWinsOverServerShelf)
{
    Clip clip = link();
    // Only the server shelf is set here, so shelf() falls back to it and the link on Read counts
    // as unread.
    clip.collection = Collection::Read;
    EXPECT_EQ(clip.shelf(), Collection::Read);
    EXPECT_TRUE(clip.isUnread());

    // Once userCollection is set, shelf() and isUnread() both follow it, so a user move off Read
    // ends the unread state.
    clip.userCollection = Collection::Ideas;
    EXPECT_EQ(clip.shelf(), Collection::Ideas);
    EXPECT_FALSE(clip.isUnread());
}

TEST(Clip, UnreadNeedsALinkOnReadThatIsNeitherReadNorDeleted)
{
    struct Case
    {
        const char *name;
        void (*change)(Clip &);
        bool unread;
    };
    // The loop puts each clip on the Read shelf, and each case then changes one condition. Only
    // the unchanged case stays unread.
    const Case cases[] = {
        {"link on read", [](Clip &) {}, true},
        {"deleted", [](Clip &c) { c.deletedAt = c.createdAt; }, false},
        {"read", [](Clip &c) { c.readAt = c.createdAt; }, false},
        {"not a link", [](Clip &c) { c.kind = ClipKind::Text; }, false},
        {"other shelf", [](Clip &c) { c.collection = Collection::Tools; }, false},
        {"no shelf", [](Clip &c) { c.collection.reset(); }, false},
    };
    for (const Case &test : cases) {
        Clip clip = link();
        clip.collection = Collection::Read;
        test.change(clip);
        EXPECT_EQ(clip.isUnread(), test.unread) << test.name;
    }
}

TEST(Clip, UserTagsWinEvenWhenEmpty)
{
    Clip clip = link();
    clip.tags = {QStringLiteral("server")};
    EXPECT_EQ(clip.displayTags(), QStringList{QStringLiteral("server")});
    // An empty but present userTags list still replaces the server tags, so displayTags() turns
    // empty instead of falling back.
    clip.userTags = QStringList();
    EXPECT_TRUE(clip.displayTags().isEmpty());
}

TEST(Clip, EqualityComparesEveryField)
{
    const Clip clip = link();
    Clip later = clip;
    EXPECT_EQ(clip, later);
    later.updatedAt = clip.updatedAt.addMSecs(1);
    EXPECT_NE(clip, later);
    Clip noted = clip;
    // A set but empty note differs from the absent one link() leaves, so operator== must compare
    // presence as well as text.
    noted.note = QString();
    EXPECT_NE(clip, noted) << "an empty note is not an absent one";
}

TEST(ClipEnums, RawTextRoundTripsEveryCase)
{
    for (ClipKind kind : allClipKinds())
        EXPECT_EQ(fromRawText<ClipKind>(rawText(kind)), kind);
    for (Collection collection : allCollections())
        EXPECT_EQ(fromRawText<Collection>(rawText(collection)), collection);
    // These counts pin the number of enum cases, so adding a case fails here until the count
    // changes too.
    EXPECT_EQ(allClipKinds().size(), 12);
    EXPECT_EQ(allCollections().size(), 9);
}

TEST(ClipEnums, RawTextsAreExact)
{
    EXPECT_EQ(fromRawText<Collection>(QStringLiteral("shop")), Collection::Shop);
    EXPECT_EQ(englishName(Collection::Shop), QStringLiteral("Shopping"));
    // Raw texts match case-sensitively: "shop" parses but "Read" does not. The English name is
    // separate from the raw text.
    EXPECT_EQ(fromRawText<Collection>(QStringLiteral("Read")), std::nullopt);
    EXPECT_EQ(fromRawText<AIState>(QStringLiteral("local_only")), AIState::LocalOnly);
    EXPECT_EQ(rawText(SensitiveReason::CnID), QStringLiteral("cn_id"));
    EXPECT_EQ(rawText(SensitiveReason::PasswordLike), QStringLiteral("password_like"));
    EXPECT_EQ(fromRawText<ClipKind>(QStringLiteral("video")), std::nullopt);
}

TEST(SkillRepoRef, IdentifiedByOwnerAndRepo)
{
    // id() joins owner and repo with a slash. Refs with the same owner and a different repo
    // compare unequal.
    const SkillRepoRef ref{QStringLiteral("acme"), QStringLiteral("skills")};
    EXPECT_EQ(ref.id(), QStringLiteral("acme/skills"));
    EXPECT_NE(ref, (SkillRepoRef{QStringLiteral("acme"), QStringLiteral("tools")}));
}

} // namespace
