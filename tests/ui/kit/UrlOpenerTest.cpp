/*
 * Checks which addresses the opener hands on to the desktop and which it refuses, through a fake
 * whose `launched` list records every address it passes on. A parameterised suite sends each
 * address through one of two doors: the link door for web pages, or the compose door for mail,
 * phone and message addresses. Two plain tests cover folders, and a desktop that opens nothing.
 * Every refusal must leave `launched` empty, so a refused address never gets as far as the
 * desktop.
 */
#include "fakes/FakeUrlOpener.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Chooses which opener method a case goes through: openLink for Link, openCompose for Compose.
enum class Door { Link, Compose };

struct OpenerSchemeCase
{
    const char *name;
    Door door;
    const char *address;
    bool passes;
};

// gtest finds this overload by argument-dependent lookup, so a failing case is printed by its name
// rather than as the struct's raw bytes.
void PrintTo(const OpenerSchemeCase &c, std::ostream *out)
{
    *out << c.name;
}

class UrlOpenerSchemes : public testing::TestWithParam<OpenerSchemeCase>
{};

TEST_P(UrlOpenerSchemes, PassesOnlyWhatTheDoorAllows)
{
    const OpenerSchemeCase &c = GetParam();
    FakeUrlOpener opener;
    const QUrl address(QString::fromUtf8(c.address));
    const UrlOpener::Outcome outcome =
        c.door == Door::Link ? opener.openLink(address) : opener.openCompose(address);
    // Passing means Opened and exactly one launch. Failing means Refused and none.
    EXPECT_EQ(outcome, c.passes ? UrlOpener::Outcome::Opened : UrlOpener::Outcome::Refused);
    EXPECT_EQ(opener.launched.size(), c.passes ? 1 : 0);
}

// The same mailto address passes through the compose door but not the link door, and the scheme
// match ignores case ("HTTP" passes). The last lambda names each instance after its case, so every
// name must be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Doors, UrlOpenerSchemes,
    testing::Values(
        OpenerSchemeCase{"http", Door::Link, "http://example.com/a", true},
        OpenerSchemeCase{"https", Door::Link, "https://example.com/a?b=c#d", true},
        OpenerSchemeCase{"upperCaseHttp", Door::Link, "HTTP://example.com/", true},
        OpenerSchemeCase{"httpWithoutHost", Door::Link, "http:/relative", false},
        OpenerSchemeCase{"file", Door::Link, "file:///usr/bin/xterm", false},
        OpenerSchemeCase{"javascript", Door::Link, "javascript:alert(1)", false},
        OpenerSchemeCase{"customScheme", Door::Link, "steam://run/10", false},
        OpenerSchemeCase{"mailtoAsLink", Door::Link, "mailto:a@example.com", false},
        OpenerSchemeCase{"mailto", Door::Compose, "mailto:a@example.com", true},
        OpenerSchemeCase{"mailtoWithAttach", Door::Compose,
                         "mailto:a@example.com?attach=/home/u/.ssh/id_rsa", false},
        OpenerSchemeCase{"mailtoWithFragment", Door::Compose, "mailto:a@example.com#x", false},
        OpenerSchemeCase{"tel", Door::Compose, "tel:+4930123456", true},
        OpenerSchemeCase{"sms", Door::Compose, "sms:+4930123456", true},
        OpenerSchemeCase{"httpsAsCompose", Door::Compose, "https://example.com/", false},
        OpenerSchemeCase{"fileAsCompose", Door::Compose, "file:///etc/passwd", false}),
    [](const auto &info) { return std::string(info.param.name); });

// Only an existing absolute directory opens. A plain file, a missing path and a relative path are
// each refused.
TEST(UrlOpener, OpensAnExistingDirectoryOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("notes.sh")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FakeUrlOpener opener;

    EXPECT_EQ(opener.openFolder(folder.path()), UrlOpener::Outcome::Opened);
    EXPECT_EQ(opener.openFolder(file.fileName()), UrlOpener::Outcome::Refused);
    EXPECT_EQ(opener.openFolder(folder.filePath(QStringLiteral("gone"))),
              UrlOpener::Outcome::Refused);
    EXPECT_EQ(opener.openFolder(QStringLiteral("relative/dir")), UrlOpener::Outcome::Refused);
    // ASSERT rather than EXPECT, so first() is never called on an empty list.
    ASSERT_EQ(opener.launched.size(), 1);
    EXPECT_EQ(opener.launched.first(), QUrl::fromLocalFile(folder.path()));
}

// Failed is distinct from Refused: the address passes the checks, but with `answers` set to false
// the opener reports that the desktop opened nothing.
TEST(UrlOpener, ADesktopThatOpensNothingIsAFailure)
{
    FakeUrlOpener opener;
    opener.answers = false;
    EXPECT_EQ(opener.openLink(QUrl(QStringLiteral("https://example.com/"))),
              UrlOpener::Outcome::Failed);
}

} // namespace
