/*
 * Table-driven checks of the records' fromJson: each row pairs a record type with a JSON body and
 * the path a DecodingError must name, or nullptr when decoding must succeed. Further tests check
 * that JsonFields::parse turns text that is not one JSON value into a NotJson error, that decoded
 * numbers and strings survive, and that record equality compares every field, nested ones
 * included. The rows show that a field of the wrong JSON type fails like a missing one, while some
 * fields may be absent or null.
 */
#include "api/AccountRecords.h"
#include "api/BrowserSignIn.h"
#include "api/DecodingError.h"
#include "api/JsonFields.h"
#include "api/LookupRecords.h"
#include "api/SyncMessages.h"
#include "common/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Decodes a body the way the client decodes an answer; the error's path when it fails.
using Decoder = std::function<void(const QJsonValue &)>;

// The record itself is dropped, so rows for different record types share one Decoder type; only
// whether and where it throws matters.
template<typename Record> Decoder decoder()
{
    return [](const QJsonValue &value) { Record::fromJson(value); };
}

struct Answer
{
    const char *name;
    Decoder decode;
    const char *body;
    // An empty string means the fault lies at the root, as in the NotAnObject row.
    const char *failingPath; // nullptr: decodes
};

class RecordDecoding : public testing::TestWithParam<Answer>
{};

TEST_P(RecordDecoding, DecodesOrNamesTheFault)
{
    const Answer &answer = GetParam();
    // Only DecodingError is caught here; any other exception leaves the body and gtest reports it
    // as a failure.
    try {
        answer.decode(JsonFields::parse(answer.body));
        EXPECT_EQ(answer.failingPath, nullptr) << "decoded";
    } catch (const DecodingError &error) {
        // A row that expects success but throws stops here, showing the error's text.
        ASSERT_NE(answer.failingPath, nullptr) << error.what();
        // Paths join field names with dots and put array indexes in brackets, e.g.
        // "skills.skills[0].risks".
        EXPECT_EQ(error.path(), QString::fromUtf8(answer.failingPath)) << error.what();
    }
}

// A clip carrying each field the decoder requires, so the rows built from it fail only where they
// differ.
const char *const clip =
    R"({"id":"6f1e2c0a-5b7d-4e3a-9c1f-0a2b3c4d5e6f","createdAt":"2025-03-04T05:06:07.089Z",)"
    R"("updatedAt":"2025-03-04T05:06:07.089Z","kind":"text","text":"t","contentHash":"h",)"
    R"("pinned":false,"copyCount":1})";

std::string withClip(const char *pattern)
{
    // arg() replaces every %1, so the pull pattern ends up holding the clip twice.
    return QString::fromUtf8(pattern).arg(QString::fromUtf8(clip)).toStdString();
}

const std::string pullWithClips = withClip(R"({"cursor":4,"clips":[%1,%1],"more":true})");
// The second clip leaves out contentHash; the row expects that to be the fault named for it, not
// the odd id or date texts.
const std::string pullWithBadClip = withClip(
    R"({"cursor":4,"clips":[%1,{"id":"x","createdAt":"a","updatedAt":"b","kind":"text","text":"t","pinned":false,"copyCount":1}],"more":false})");
const std::string searchWithClip = withClip(R"({"clip":%1,"score":0.5})");
const std::string searchWithTextScore = withClip(R"({"clip":%1,"score":"0.5"})");

// The lambda names each case after Answer::name, so names must be unique and contain only letters,
// digits and underscores. The rows show that quoted numbers and 1 for a flag fail, that a null
// list fails where SkillRepoDetail's null parts pass, and that a missing email decodes.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordDecoding,
    testing::Values(
        Answer{"PushWithEmptyLists", decoder<PushResult>(),
               R"({"cursor":3,"accepted":[],"rejected":[]})", nullptr},
        Answer{"PushWithoutRejected", decoder<PushResult>(), R"({"cursor":3,"accepted":[]})",
               "rejected"},
        Answer{"PushRejectWithoutReason", decoder<PushResult>(),
               R"({"cursor":3,"accepted":[],"rejected":[{"id":"a"}]})", "rejected[0].reason"},
        Answer{"PushAckWithoutDate", decoder<PushResult>(),
               R"({"cursor":3,"accepted":[{"id":"a"}],"rejected":[]})", "accepted[0].updatedAt"},
        Answer{"PushCursorAsText", decoder<PushResult>(),
               R"({"cursor":"3","accepted":[],"rejected":[]})", "cursor"},
        Answer{"PullEmptyPage", decoder<PullResult>(), R"({"cursor":0,"clips":[],"more":false})",
               nullptr},
        Answer{"PullWithClips", decoder<PullResult>(), pullWithClips.c_str(), nullptr},
        Answer{"PullWithoutMore", decoder<PullResult>(), R"({"cursor":0,"clips":[]})", "more"},
        Answer{"PullWithoutCursor", decoder<PullResult>(), R"({"clips":[],"more":false})",
               "cursor"},
        Answer{"PullClipWithoutHash", decoder<PullResult>(), pullWithBadClip.c_str(),
               "clips[1].contentHash"},
        Answer{"PullNullClips", decoder<PullResult>(), R"({"cursor":0,"clips":null,"more":false})",
               "clips"},
        Answer{"AccountWithoutEmail", decoder<AccountInfo>(), R"({"userId":"u","anonymous":true})",
               nullptr},
        Answer{"AccountWithoutAnonymous", decoder<AccountInfo>(), R"({"userId":"u"})", "anonymous"},
        Answer{"AccountEmailAsNumber", decoder<AccountInfo>(),
               R"({"userId":"u","email":7,"anonymous":false})", "email"},
        Answer{"InstallWithAnyDateText", decoder<InstallRequest>(),
               R"({"id":"i","owner":"o","repo":"r","createdAt":"whenever"})", nullptr},
        Answer{"InstallWithoutOwner", decoder<InstallRequest>(),
               R"({"id":"i","repo":"r","createdAt":"x"})", "owner"},
        Answer{"SkillUpdateWithoutPath", decoder<SkillUpdate>(),
               R"({"name":"n","owner":"o","repo":"r"})", "path"},
        Answer{"RuleWithoutDate", decoder<SiteRule>(), R"({"site":"s","collection":"read"})",
               "createdAt"},
        Answer{"SearchHit", decoder<SearchHit>(), searchWithClip.c_str(), nullptr},
        Answer{"SearchHitScoreAsText", decoder<SearchHit>(), searchWithTextScore.c_str(), "score"},
        Answer{"SearchHitWithEmptyClip", decoder<SearchHit>(), R"({"clip":{},"score":1})",
               "clip.id"},
        Answer{"ProvidersBoth", decoder<SignInProviders>(), R"({"google":true,"apple":false})",
               nullptr},
        Answer{"ProvidersWithoutApple", decoder<SignInProviders>(), R"({"google":true})", "apple"},
        Answer{"ProvidersFlagAsNumber", decoder<SignInProviders>(), R"({"google":1,"apple":false})",
               "google"},
        Answer{"ArticleWithoutTitleAndByline", decoder<Article>(),
               R"({"markdown":"# M","minutes":3,"words":600,"source":"readability"})", nullptr},
        Answer{"ArticleWithoutWords", decoder<Article>(),
               R"({"markdown":"# M","minutes":3,"source":"s"})", "words"},
        Answer{"RepoEmptyObject", decoder<SkillRepoDetail>(), R"({})", nullptr},
        Answer{"RepoNullParts", decoder<SkillRepoDetail>(), R"({"info":null,"skills":null})",
               nullptr},
        Answer{
            "RepoEntryWithoutRisks", decoder<SkillRepoDetail>(),
            R"({"skills":{"owner":"o","repo":"r","ref":"main","marketplace":false,"skills":[{"name":"a","path":"skills/a"}]}})",
            "skills.skills[0].risks"},
        Answer{"RepoInfoWithoutBranch", decoder<SkillRepoDetail>(),
               R"({"info":{"owner":"o","repo":"r","stars":5}})", "info.defaultBranch"},
        Answer{"NotAnObject", decoder<AccountInfo>(), R"([])", ""}),
    [](const testing::TestParamInfo<Answer> &info) { return std::string(info.param.name); });

TEST(RecordDecoding, AnswersThatAreNotJsonFail)
{
    // Empty and blank text, an unfinished object, two values, and a value with trailing text must
    // all throw NotJson.
    for (const QByteArray &body :
         {QByteArray(), QByteArray(" "), QByteArray("{"), QByteArray("1,2"), QByteArray("{} x")}) {
        try {
            JsonFields::parse(body);
            ADD_FAILURE() << body.constData();
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), DecodingError::Case::NotJson);
        }
    }
    // A bare scalar parses, so parse does not insist on an object; rejecting one is left to
    // fromJson.
    EXPECT_EQ(JsonFields::parse("true"), QJsonValue(true));
    EXPECT_EQ(JsonFields::parse(" \"x\" "), QJsonValue(QStringLiteral("x")));
}

TEST(RecordDecoding, DecodedValuesAreKept)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so the equality checks
    // that the cursor keeps every digit.
    const PushResult push = PushResult::fromJson(JsonFields::parse(
        R"({"cursor":9007199254740993,"accepted":[{"id":"a","updatedAt":"t"}],"rejected":[{"id":"b","reason":"stale"}]})"));
    EXPECT_EQ(push.cursor, 9007199254740993);
    EXPECT_EQ(push.accepted.first().id, QStringLiteral("a"));
    EXPECT_EQ(push.rejected.first().reason, QStringLiteral("stale"));

    const AccountInfo account = AccountInfo::fromJson(
        JsonFields::parse(R"({"userId":"u","email":null,"anonymous":false,"plan":"pro"})"));
    // The unknown "plan" field is ignored and a null email compares equal to one left unset.
    EXPECT_EQ(account, (AccountInfo{.userId = QStringLiteral("u"), .anonymous = false}));
}

TEST(RecordEquality, FollowsEveryField)
{
    // Positional initialisation follows the field order userId, email, anonymous.
    const AccountInfo withEmail{QStringLiteral("u"), QStringLiteral("a@example.com"), false};
    AccountInfo otherEmail = withEmail;
    otherEmail.email = QStringLiteral("b@example.com");
    EXPECT_NE(withEmail, otherEmail);
    // Two empty optionals must compare equal through the records' equality.
    EXPECT_EQ(std::optional<AccountInfo>(), std::optional<AccountInfo>());

    const char *repo =
        R"({"info":{"owner":"o","repo":"r","stars":5,"defaultBranch":"main"},"skills":{"owner":"o","repo":"r","ref":"main","marketplace":true,"skills":[{"name":"a","path":"skills/a","description":"A","risks":["net"]}]}})";
    const SkillRepoDetail first = SkillRepoDetail::fromJson(JsonFields::parse(repo));
    SkillRepoDetail second = SkillRepoDetail::fromJson(JsonFields::parse(repo));
    EXPECT_EQ(first, second);
    // Changing one description deep inside the skills list must make the records unequal, so
    // equality follows nested lists too.
    second.skills->skills.first().description = QStringLiteral("B");
    EXPECT_NE(first, second);

    // A body with both flags false equals none().
    EXPECT_EQ(SignInProviders::fromJson(JsonFields::parse(R"({"google":false,"apple":false})")),
              SignInProviders::none());
}

} // namespace
