#include "InspectorGallery.h"
#include "InspectorHosts.h"
#include "present/PresentFixtures.h"
#include "ui/kit/InkLabel.h"

#include <gtest/gtest.h>

namespace {

bool showsText(const ClipInspector &inspector, const QString &text)
{
    const QList<InkLabel *> labels = inspector.findChildren<InkLabel *>();
    return std::any_of(labels.begin(), labels.end(),
                       [&](const InkLabel *label) { return label->fullText() == text; });
}

Clip waitingClip(AIState state)
{
    Clip clip = clipOf(ClipKind::Text, QStringLiteral("An eight megabyte log the server would "
                                                      "not take"));
    clip.aiState = state;
    clip.sourceApp = QStringLiteral("org.gnome.TextEditor");
    return clip;
}

// The facts say where a clip stays, and an inspector already open follows the hold.
TEST(StaysHere, TheFactsSayWhereTheClipStaysAndFollowTheHold)
{
    InspectorDesk desk;
    InspectorHosts hosts;
    HeldLibrary hold;
    desk.display.held = &hold;
    const QString untilSignIn = QStringLiteral("Stays on this device until you sign in");

    const auto refused = desk.inspect(waitingClip(AIState::LocalOnly), hosts.library());
    EXPECT_TRUE(showsText(*refused, QStringLiteral("Stays on this device")));

    const auto pending = desk.inspect(waitingClip(AIState::Pending), hosts.library());
    EXPECT_FALSE(showsText(*pending, untilSignIn)) << "an ordinary pending clip sorts";
    hold.setHeld(true);
    EXPECT_TRUE(showsText(*pending, untilSignIn));
    EXPECT_FALSE(showsText(*pending, QStringLiteral("Sorting")));
    hold.setHeld(false);
    EXPECT_FALSE(showsText(*pending, untilSignIn));
}

TEST(StaysHere, Gallery)
{
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        InspectorGallery gallery;
        InspectorHosts hosts;
        HeldLibrary hold;
        hold.setHeld(true);
        gallery.desk.display.held = &hold;
        Clip editWaits = waitingClip(AIState::Done);
        editWaits.collection = Collection::Ideas;
        editWaits.note = QStringLiteral("A note grown past the account's room");
        editWaits.roomRefusedAt = editWaits.createdAt;
        gallery.shoot(
            QStringLiteral("stays-here"), appearance,
            {{QStringLiteral("refused"), waitingClip(AIState::LocalOnly), hosts.library()},
             {QStringLiteral("pending, library held"), waitingClip(AIState::Pending),
              hosts.library()},
             {QStringLiteral("filed, edit waiting for room"), editWaits, hosts.library()}},
            3);
    }
}

} // namespace
