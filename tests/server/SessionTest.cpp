/*
 * Drives a running server over HTTP through the ServerTest fixture. It checks how the server's
 * listening line is parsed, and that each anonymous sign-in mints its own account and bearer
 * token. It also checks that every route in the authorized list answers 401 with no token or an
 * unknown one, that pre-session routes need no bearer, and that unknown paths give a JSON 404. The
 * authorization suite is parameterized: each AuthorizedCall names a method, path and body, call()
 * turns it into one request, and nameOf turns it into the test's name.
 */
#include "ServerFixture.h"

namespace {

TEST(ServerProcessTest, ReadsThePortFromTheListeningLine)
{
    // The expected port is the digits after the last colon, with the trailing newline ignored.
    EXPECT_EQ(ServerProcess::portOfLine("quillmoor-server listening on 127.0.0.1:43121\n"), 43121);
    // For an IPv6 address the port still comes after the last colon, so the colons inside "::1"
    // must not confuse the parse.
    EXPECT_EQ(ServerProcess::portOfLine("quillmoor-server listening on ::1:8080"), 8080);
    // A line without the server's name in front is expected to yield no port at all.
    EXPECT_EQ(ServerProcess::portOfLine("listening on 127.0.0.1:1"), std::nullopt);
}

using SessionTest = ServerTest;

TEST_F(SessionTest, AnonymousSignInGivesAPrintableTokenForANewAnonymousAccount)
{
    // An empty JSON object is enough, and the request carries no token.
    const HttpProbe::Reply reply = http->post("/api/auth/sign-in/anonymous", QByteArray("{}"));

    ASSERT_EQ(reply.status, 200);
    // The token comes back in a response header, not in the JSON body.
    const QByteArray token = reply.header("set-auth-token");
    // Exactly 43 characters from the URL-safe alphabet with no padding; the token is printed on
    // failure.
    EXPECT_TRUE(
        QRegularExpression("^[A-Za-z0-9_-]{43}$").match(QString::fromLatin1(token)).hasMatch())
        << token.toStdString();
    EXPECT_TRUE(reply.json().value("anonymous").toBool());
    // account() looks the token up through the server, so this proves the token is live and not
    // just well formed.
    const QJsonObject account = this->account(QString::fromLatin1(token));
    EXPECT_TRUE(account.value("anonymous").toBool());
    EXPECT_EQ(account.value("userId").toString(), reply.json().value("userId").toString());
    // An anonymous account has no email key at all, not an empty one.
    EXPECT_FALSE(account.contains("email"));
}

TEST_F(SessionTest, EveryAnonymousSignInMakesItsOwnAccount)
{
    const QString first = anonymousToken();
    const QString second = anonymousToken();

    EXPECT_NE(first, second);
    // Distinct tokens alone could share an account; comparing userIds proves there are two
    // accounts.
    EXPECT_NE(account(first).value("userId"), account(second).value("userId"));
}

struct AuthorizedCall
{
    const char *method;
    const char *path;
    const char *body;
};

void PrintTo(const AuthorizedCall &call, std::ostream *out)
{
    *out << call.method << ' ' << call.path;
}

// Joins method and path and turns every non-alphanumeric byte into '_'. It cuts the result before
// the first "__" if there is one, then appends the parameter index. Example: index 12, GET
// "/api/search?q=a&limit=20" gives "GET_api_search_q_a_limit_20_12".
std::string nameOf(const testing::TestParamInfo<AuthorizedCall> &info)
{
    std::string name = std::string(info.param.method) + info.param.path;
    for (char &character : name) {
        // The cast to unsigned char keeps bytes above 127 from reaching isalnum as negative
        // values.
        if (!std::isalnum(static_cast<unsigned char>(character)))
            character = '_';
    }
    // find returns npos when there is no "__", and substr then keeps the whole string.
    return name.substr(0, name.find("__")) + '_' + std::to_string(info.index);
}

class AuthorizationTest : public ServerTest, public testing::WithParamInterface<AuthorizedCall>
{
protected:
    // Sends the parameter's request under the given token; the no-token test passes an empty one.
    HttpProbe::Reply call(const QString &token)
    {
        const AuthorizedCall &call = GetParam();
        const QByteArray method(call.method);
        if (method == "GET")
            return http->get(QLatin1String(call.path), token);
        // PUT ignores the listed body and always uploads the same four bytes as image/jpeg, so
        // only the token can be the reason for a refusal.
        if (method == "PUT")
            return http->put(QLatin1String(call.path), QByteArray("\xFF\xD8\xFF\xE0", 4),
                             "image/jpeg", token);
        // Every method other than GET and PUT is sent as POST with the listed body.
        return http->post(QLatin1String(call.path), QByteArray(call.body), token);
    }
};

TEST_P(AuthorizationTest, AnswersUnauthorizedWithoutAToken)
{
    // Each body is well formed for its route, so a 401 here comes from the missing token and not
    // from bad input.
    const HttpProbe::Reply reply = call({});

    EXPECT_EQ(reply.status, 401) << reply.body.toStdString();
    EXPECT_EQ(reply.json().value("error").toString(), "unauthorized");
}

TEST_P(AuthorizationTest, AnswersUnauthorizedForAnUnknownToken)
{
    const QString unknown = QStringLiteral("Gl7hpPLTpYErEfbTJETADY-8fPQlSJylS85cGs5VTek");

    const HttpProbe::Reply reply = call(unknown);

    EXPECT_EQ(reply.status, 401) << reply.body.toStdString();
    // The reply must not echo the presented token back.
    EXPECT_FALSE(reply.body.contains(unknown.toLatin1()));
}

// Covers the auth, account, install, rule, search, library, sync, media and diagnostics routes.
// The ids and payloads only need to be well formed enough to reach the token check.
INSTANTIATE_TEST_SUITE_P(
    EveryAuthorizedCall, AuthorizationTest,
    testing::Values(
        AuthorizedCall{"POST", "/api/auth/email-otp/send-verification-otp",
                       R"({"email":"a@example.com","type":"sign-in"})"},
        AuthorizedCall{"POST", "/api/auth/sign-in/email-otp",
                       R"({"email":"a@example.com","otp":"1"})"},
        AuthorizedCall{"POST", "/api/auth/sign-in/social",
                       R"({"provider":"apple","idToken":{"token":"t","nonce":"n"}})"},
        AuthorizedCall{
            "POST", "/api/auth-handoff/start",
            R"({"provider":"google","challenge":"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"})"},
        AuthorizedCall{"POST", "/api/account/delete", "{}"},
        AuthorizedCall{"GET", "/api/installs", ""},
        AuthorizedCall{"POST", "/api/installs", R"({"owner":"acme","repo":"skills"})"},
        AuthorizedCall{"POST", "/api/installs/abc/resolve", R"({"state":"done"})"},
        AuthorizedCall{"POST", "/api/skills/updates", R"({"installed":[]})"},
        AuthorizedCall{"GET", "/api/rules", ""},
        AuthorizedCall{"POST", "/api/rules/delete", R"({"site":"example.org"})"},
        AuthorizedCall{"POST", "/api/rules/undo",
                       R"({"clipId":"5e0c1f62-9bd8-4f5a-8d8e-1b2f3c4d5e6f"})"},
        AuthorizedCall{"GET", "/api/search?q=a&limit=20", ""},
        AuthorizedCall{"GET", "/api/library/article?id=5e0c1f62-9bd8-4f5a-8d8e-1b2f3c4d5e6f", ""},
        AuthorizedCall{"POST", "/api/sync/push", R"({"clips":[]})"},
        AuthorizedCall{"GET", "/api/sync/pull?since=0", ""},
        AuthorizedCall{"GET", "/api/account", ""},
        AuthorizedCall{"PUT", "/api/media/5e0c1f62-9bd8-4f5a-8d8e-1b2f3c4d5e6f", ""},
        AuthorizedCall{"GET", "/api/media/5e0c1f62-9bd8-4f5a-8d8e-1b2f3c4d5e6f", ""},
        AuthorizedCall{"POST", "/api/diagnostics", "{}"}),
    nameOf);

TEST_F(SessionTest, CallsMadeBeforeAnySessionNeedNoToken)
{
    // Listing sign-in providers needs no session.
    EXPECT_EQ(http->get("/api/sign-in/providers").status, 200);
    EXPECT_EQ(http->get("/api/skills/acme/skills").status, 404); // unknown here, yet not refused
    EXPECT_EQ(http->post("/api/auth-handoff/finish",
                         QJsonObject{{"code", "x"},
                                     {"verifier", "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"}})
                  .status,
              401); // refused for its code, not for a missing bearer
}

TEST_F(SessionTest, UnknownPathsAnswerNotFoundInJson)
{
    // The token makes sure the 404 comes from routing rather than from a refused bearer.
    const HttpProbe::Reply reply = http->get("/api/nothing-here", anonymousToken());

    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.json().value("error").toString(), "not found");
}

} // namespace
