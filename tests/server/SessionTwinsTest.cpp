#include "common/QtPrinters.h"
#include "server/accounts/AccountStore.h"
#include "server/accounts/BearerAuth.h"
#include "server/core/ServerSchema.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

enum class Token { Asked, Answered };

void PrintTo(Token token, std::ostream *out)
{
    *out << (token == Token::Asked ? "asked" : "answered");
}

// A call under one of the tokens, after the clock has moved on by `after` since the one
// before, and whether it is served.
struct Call
{
    Token token;
    std::chrono::seconds after;
    bool served;
};

struct TwinCase
{
    const char *name;
    QList<Call> calls;
};

void PrintTo(const TwinCase &test, std::ostream *out)
{
    *out << test.name;
}

// A device signs its anonymous library in by e-mail: the token it asked with and the one
// the answer carries, against the account store in memory, with a clock the test moves.
class SessionTwins : public testing::Test
{
protected:
    SessionTwins()
    {
        database->migrate(ServerSchema::migrations());
        const SignInResult anonymous = accounts.signInAnonymously(QStringLiteral("192.0.2.7"));
        asked = anonymous.token;
        answered = accounts
                       .signIn({QStringLiteral("email"), QStringLiteral("ann@example.com"),
                                QStringLiteral("ann@example.com")},
                               anonymous.account.id, QStringLiteral("192.0.2.7"))
                       .token;
    }

    QString tokenOf(Token token) const { return token == Token::Asked ? asked : answered; }

    // The request as the server has it once its head has arrived: the bearer looked up.
    HttpRequest arrived(Token token) const
    {
        HttpRequest request;
        request.fields.insert("authorization", "Bearer " + tokenOf(token).toLatin1());
        request.account = auth.accountOf(request.value("Authorization"));
        return request;
    }

    // The account the endpoint serves the request for; nothing is a 401.
    std::optional<ServerAccount> served(const HttpRequest &request) const
    {
        return auth.optionalAccount(request);
    }

    qint64 sessions() const
    {
        return database->read([](Connection &db) {
            return *db.firstRow(QStringLiteral("SELECT count(*) AS n FROM session"), {},
                                [](const Row &row) { return row.integer(QStringLiteral("n")); });
        });
    }

    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    ServerClock clock = [this] { return now; };
    std::shared_ptr<Database> database = ServerSchema::openInMemory();
    AccountStore accounts{database, clock};
    BearerAuth auth{accounts};
    QString asked;
    QString answered;
};

class FirstUse : public SessionTwins, public testing::WithParamInterface<TwinCase>
{};

// Whichever token is used first stays and ends the other, except the asking token's calls
// while the answer may still be on its way: those may have left the device before it had
// the new token. Either way one session is left, and its later calls ask for no write.
TEST_P(FirstUse, LeavesTheDeviceOneSession)
{
    std::optional<Token> kept;
    for (const Call &call : GetParam().calls) {
        now = now.addSecs(call.after.count());
        const std::optional<ServerAccount> account = served(arrived(call.token));
        ASSERT_EQ(account.has_value(), call.served)
            << testing::PrintToString(call.token) << " +" << call.after.count() << " s";
        if (account) {
            EXPECT_EQ(account->email, "ann@example.com");
            kept = call.token;
        }
    }
    EXPECT_EQ(sessions(), 1);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(arrived(*kept).account->settlesTwins);
}

constexpr auto transit = AccountStore::answerTransit;

INSTANTIATE_TEST_SUITE_P(Twins, FirstUse,
                         testing::Values(TwinCase{"answeredTokenFirst",
                                                  {{Token::Answered, 0s, true},
                                                   {Token::Asked, 0s, false},
                                                   {Token::Asked, transit, false},
                                                   {Token::Answered, 0s, true}}},
                                         TwinCase{"askedTokenWhileTheAnswerTravels",
                                                  {{Token::Asked, 0s, true},
                                                   {Token::Asked, transit - 1s, true},
                                                   {Token::Answered, 0s, true},
                                                   {Token::Asked, transit, false}}},
                                         TwinCase{"answerLost",
                                                  {{Token::Asked, 1s, true},
                                                   {Token::Asked, transit, true},
                                                   {Token::Answered, 0s, false},
                                                   {Token::Asked, 0s, true},
                                                   {Token::Asked, transit, true}}}),
                         [](const testing::TestParamInfo<TwinCase> &info) {
                             return info.param.name;
                         });

class InFlight : public SessionTwins, public testing::WithParamInterface<Token>
{};

// Calls under both tokens whose heads arrived before either was served, once either token
// may end the other: the first served stays, the other is refused.
TEST_P(InFlight, TheFirstServedStays)
{
    now = now.addSecs(transit.count());
    const Token first = GetParam();
    const HttpRequest early = arrived(first);
    const HttpRequest late = arrived(first == Token::Asked ? Token::Answered : Token::Asked);

    EXPECT_TRUE(served(early));
    EXPECT_FALSE(served(late));
    EXPECT_TRUE(served(arrived(first)));
    EXPECT_EQ(sessions(), 1);
}

INSTANTIATE_TEST_SUITE_P(Twins, InFlight, testing::Values(Token::Asked, Token::Answered),
                         [](const testing::TestParamInfo<Token> &info) {
                             return testing::PrintToString(info.param) + "First";
                         });

} // namespace
