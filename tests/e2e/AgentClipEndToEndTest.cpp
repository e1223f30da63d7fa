/*
 * Drives the program end to end against the test server. A second client, signed in to the same
 * account, pushes a text clip marked as an agent's. The desktop program then starts with its
 * library window, and the test polls the local library until that clip appears, then checks its
 * agent fields and keeps a picture of the window.
 */
#include "api/APIClient.h"
#include "api/FakeSecrets.h"
#include "base/IsoDate.h"
#include "clips/ContentHash.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/ServerAccount.h"
#include "e2e/UserDesktop.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A client that saves clips for coding agents writes one to the user's account; the program
// pulls it as the agent's, with its client and expiry, which the library window gathers into
// the agents' deck.
TEST(AgentClipEndToEnd, AClipAnAgentSavedReachesTheLibraryAsTheAgents)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    const QString address = QStringLiteral("ann@example.com");
    ASSERT_TRUE(desktop.signInBeforeStart(address));
    const QTemporaryDir agentFolder;
    // This client has its own fake secret store and folder, named "agent", so its sign-in is kept
    // apart from the desktop's session.
    const ClientEnvironment agent{std::make_shared<FakeSecrets>(), agentFolder.path(),
                                  QStringLiteral("agent")};
    ASSERT_TRUE(signInByEmail(desktop.server(), agent, address));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString text = QStringLiteral("notes an agent kept for later");
    const Clip saved{.id = QUuid::createUuid(),
                     .createdAt = now,
                     .updatedAt = now,
                     .kind = ClipKind::Text,
                     .text = text,
                     .contentHash = ContentHash::ofText(text)};
    // pushing gives the clip's wire form. Origin, agent client and expiry are set only there,
    // because the Clip built above carries none of them.
    WireClip wire = WireClip::pushing(saved);
    wire.origin = QStringLiteral("agent");
    wire.agentClient = QStringLiteral("terminal-helper");
    // The expiry is set a week ahead, written as ISO text, so it cannot have passed by the time
    // the program pulls the clip.
    wire.expiresAt = IsoDate::toText(now.addDays(7));
    // The push happens before the program starts, so the clip can only reach the library by being
    // pulled.
    ASSERT_TRUE(answered(APIClient(desktop.server().baseUrl(), agent).push({wire})));

    std::unique_ptr<RunningQuillmoor> app = desktop.start({QStringLiteral("--library")});
    const std::optional<ShownWindow> library = desktop.waitForWindow(QStringLiteral("Quillmoor"));
    ASSERT_TRUE(library) << app->readLog().toStdString();
    std::optional<Clip> pulled;
    // The clip is looked up by its id until it appears. Its fields are read only afterwards, since
    // a failed ASSERT ends the test before the dereferences.
    ASSERT_TRUE(eventually([&] {
        pulled = desktop.libraryClip(saved.id);
        return pulled.has_value();
    })) << app->readLog().toStdString();
    EXPECT_EQ(pulled->origin, ClipOrigin::Agent);
    EXPECT_EQ(pulled->agentClient, QStringLiteral("terminal-helper"));
    // Only the presence of an expiry is checked, not its value.
    EXPECT_TRUE(pulled->expiresAt);
    desktop.keepPictureOf(*library, QStringLiteral("library-agent-deck"));
}

} // namespace
