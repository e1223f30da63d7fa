/*
 * Tests the browser sign-in helpers: PKCE verifiers made from an injected random source and their
 * challenges, parsing of the callback address into a code or a failure reason, and the providers'
 * text forms.
 */
#include "api/BrowserSignIn.h"

#include "common/QtPrinters.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <system_error>

namespace {

using BrowserSignIn::Outcome;

// RFC 7636, appendix B: its 32 octets, verifier and challenge.
TEST(Pkce, MatchesTheRfcExample)
{
    // Fixed bytes, handed in through the random-source parameter, make the verifier and challenge
    // comparable to known values.
    const unsigned char octets[] = {116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,
                                    125, 216, 173, 187, 186, 22,  212, 37,  77,  105, 214,
                                    191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
    const QByteArray bytes(reinterpret_cast<const char *>(octets), sizeof octets);
    const QString verifier = BrowserSignIn::makeVerifier([&](qsizetype) { return bytes; });
    EXPECT_EQ(verifier, QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
    EXPECT_EQ(BrowserSignIn::challenge(verifier),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(Pkce, VerifiersAreFreshBase64UrlText)
{
    // 43 characters is the unpadded base64url length of 32 bytes: 256 bits at 6 bits per
    // character, rounded up.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    const QString first = BrowserSignIn::makeVerifier();
    const QString second = BrowserSignIn::makeVerifier();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(form.match(second).hasMatch()) << second.toStdString();
    // Two calls that differ show fresh randomness; the challenge of one verifier is the same each
    // time it is computed.
    EXPECT_NE(first, second);
    EXPECT_EQ(BrowserSignIn::challenge(first), BrowserSignIn::challenge(first));
}

TEST(Pkce, FailingRandomSourceStopsTheSignIn)
{
    EXPECT_THROW(BrowserSignIn::makeVerifier([](qsizetype) -> QByteArray {
                     throw std::system_error(ENOSYS, std::generic_category(), "getrandom");
                 }),
                 std::system_error);
    // A source that hands back only 8 bytes must also be refused.
    EXPECT_ANY_THROW(BrowserSignIn::makeVerifier([](qsizetype) { return QByteArray(8, 'x'); }));
}

struct Callback
{
    const char *address;
    Outcome outcome;
};

class CallbackParsing : public testing::TestWithParam<Callback>
{};

// Kind and text are compared separately, and each failure is tagged with the row's address.
TEST_P(CallbackParsing, GivesTheCodeOrTheReason)
{
    const Outcome outcome = BrowserSignIn::outcome(QString::fromUtf8(GetParam().address));
    EXPECT_EQ(outcome.kind, GetParam().outcome.kind) << GetParam().address;
    EXPECT_EQ(outcome.text, GetParam().outcome.text) << GetParam().address;
}

Outcome code(const char *text)
{
    return Outcome::code(QString::fromUtf8(text));
}

// The default text is the reason expected when the address carries none.
Outcome failed(const char *text = "failed")
{
    return Outcome::failed(QString::fromUtf8(text));
}

// The rows fix the parsing rules. A non-empty code beats an error in either order. The first code
// decides, and an empty one falls back to the error's text or the default reason. Other parameters
// are ignored, percent escapes are decoded but a plus stays a plus, and a trailing slash is
// allowed. Any other path, host, letter case, encoded host or scheme fails, and so does a missing
// double slash.
INSTANTIATE_TEST_SUITE_P(
    Table, CallbackParsing,
    testing::Values(
        Callback{"quillmoor://auth?code=X", code("X")},
        Callback{"quillmoor://auth?error=E", failed("E")}, Callback{"quillmoor://auth", failed()},
        Callback{"quillmoor://auth?", failed()}, Callback{"quillmoor://auth?code=", failed()},
        Callback{"quillmoor://auth?code", failed()}, Callback{"quillmoor://auth?error=", failed()},
        Callback{"quillmoor://auth?code=&error=E", failed("E")},
        Callback{"quillmoor://auth?error=E&code=X", code("X")},
        Callback{"quillmoor://auth?code=X&code=Y", code("X")},
        Callback{"quillmoor://auth?code=&code=Y", failed()},
        Callback{"quillmoor://auth?code=a%2Bb%20c+d", code("a+b c+d")},
        Callback{"quillmoor://auth?state=s&code=X", code("X")},
        Callback{"quillmoor://auth/?code=X", code("X")},
        Callback{"quillmoor://auth/done", failed()},
        Callback{"quillmoor://install?code=X", failed()},
        Callback{"quillmoor://AUTH?code=X", failed()},
        Callback{"quillmoor://%61uth?code=X", failed()},
        Callback{"Quillmoor://auth?code=X", failed()}, Callback{"https://auth?code=X", failed()},
        Callback{"quillmoor:auth?code=X", failed()}, Callback{"", failed()}));

TEST(Providers, TravelByTheirRawText)
{
    using BrowserSignIn::Provider;
    // Raw texts are lowercase and parsing is case-sensitive, so a capitalised name gives nothing.
    EXPECT_EQ(BrowserSignIn::rawText(Provider::Google), QStringLiteral("google"));
    EXPECT_EQ(BrowserSignIn::rawText(Provider::Apple), QStringLiteral("apple"));
    EXPECT_EQ(BrowserSignIn::providerFromRawText(QStringLiteral("apple")), Provider::Apple);
    EXPECT_FALSE(BrowserSignIn::providerFromRawText(QStringLiteral("Google")));
}

} // namespace
