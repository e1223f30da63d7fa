#include "InspectorFixture.h"
#include "InspectorHosts.h"
#include "common/Eventually.h"
#include "common/WidgetTexts.h"
#include "fakes/FakeOwnerCheck.h"
#include "ui/inspector/SecretBlock.h"
#include "ui/kit/ActionButton.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using Answer = OwnerCheck::Answer;

const QString secretText = QStringLiteral("zq7Xw9Kp-Vt4Lm2Rj");

Clip secretClip(ClipKind kind = ClipKind::Text)
{
    Clip clip = clipOf(kind, secretText);
    clip.sensitive = SensitiveReason::ApiKey;
    clip.sourceURL = QStringLiteral("https://a.org/keys?show=") + secretText;
    clip.tags = {QStringLiteral("keys")};
    clip.note = QStringLiteral("Staging");
    clip.collection = Collection::Tools;
    return clip;
}

// Any four characters in a row of the secret.
bool showsSecret(const QWidget &root)
{
    for (const QString &text : everyText(root)) {
        for (qsizetype start = 0; start + 4 <= secretText.size(); ++start) {
            if (text.contains(secretText.mid(start, 4)))
                return true;
        }
    }
    return false;
}

ActionButton *revealButton(ClipInspector &inspector)
{
    auto *block = inspector.findChild<SecretBlock *>();
    return block ? block->revealButton() : nullptr;
}

class SecretRevealTest : public testing::Test
{
protected:
    std::unique_ptr<ClipInspector> inspect(const Clip &clip, const ClipInspector::Options &options)
    {
        auto inspector = desk.inspect(clip, options);
        inspector->setOwnerCheck(check);
        return inspector;
    }

    InspectorDesk desk;
    InspectorHosts hosts;
    std::shared_ptr<FakeOwnerCheck> check = std::make_shared<FakeOwnerCheck>();
};

TEST_F(SecretRevealTest, NoHostShowsTheSecretBeforeAGrant)
{
    for (ClipKind kind : {ClipKind::Text, ClipKind::Url, ClipKind::Code, ClipKind::Image}) {
        for (const InspectorHosts::Host &host : hosts.all()) {
            auto inspector = inspect(secretClip(kind), host.options);
            EXPECT_FALSE(showsSecret(*inspector)) << host.name.toStdString() << " " << int(kind);
        }
    }
}

TEST_F(SecretRevealTest, OnlyAGrantShowsTheText)
{
    struct Case
    {
        const char *name;
        Answer answer;
        bool shown;
    };
    for (const Case &c :
         {Case{"granted", Answer::Granted, true}, Case{"denied", Answer::Denied, false},
          Case{"unavailable", Answer::Unavailable, false}}) {
        check->script = {c.answer};
        auto inspector = inspect(secretClip(), hosts.library());
        QTest::mouseClick(revealButton(*inspector), Qt::LeftButton);
        EXPECT_TRUE(eventually([&] { return !inspector->checking(); }, 2000)) << c.name;
        EXPECT_EQ(inspector->revealed(), c.shown) << c.name;
        EXPECT_EQ(showsSecret(*inspector), c.shown) << c.name;
    }
}

TEST_F(SecretRevealTest, RevealIsDisabledWhileTheCheckRuns)
{
    auto inspector = inspect(secretClip(), hosts.library());
    QTest::mouseClick(revealButton(*inspector), Qt::LeftButton);
    ASSERT_TRUE(check->holding());
    EXPECT_FALSE(revealButton(*inspector)->isEnabled());
    inspector->reveal();
    EXPECT_EQ(check->checks, 1);
    check->answer(Answer::Denied);
    EXPECT_TRUE(eventually([&] { return !inspector->checking(); }, 2000));
    EXPECT_TRUE(revealButton(*inspector)->isEnabled());
}

TEST_F(SecretRevealTest, LateGrantForAClipNoLongerShownIsDropped)
{
    auto inspector = inspect(secretClip(), hosts.library());
    QTest::mouseClick(revealButton(*inspector), Qt::LeftButton);
    ASSERT_TRUE(check->holding());
    Clip other = secretClip();
    other.id = QUuid::createUuid();
    inspector->show(other, hosts.library());
    check->answer(Answer::Granted);
    QCoreApplication::sendPostedEvents(); // the grant, queued by the check, arrives
    EXPECT_FALSE(inspector->revealed());
    EXPECT_FALSE(inspector->checking());
    EXPECT_FALSE(showsSecret(*inspector));
}

TEST_F(SecretRevealTest, SameClipKeepsItsRevealAndAnotherStartsHidden)
{
    check->script = {Answer::Granted};
    const Clip clip = secretClip();
    auto inspector = inspect(clip, hosts.library());
    inspector->reveal();
    ASSERT_TRUE(eventually([&] { return inspector->revealed(); }, 2000));

    Clip updated = clip;
    updated.note = QStringLiteral("Synced note");
    inspector->show(updated, hosts.library());
    EXPECT_TRUE(inspector->revealed());
    EXPECT_TRUE(showsSecret(*inspector));

    Clip other = clip;
    other.id = QUuid::createUuid();
    inspector->show(other, hosts.library());
    EXPECT_FALSE(inspector->revealed());
    EXPECT_FALSE(showsSecret(*inspector));
}

TEST_F(SecretRevealTest, SecretNoteIsShownButNotEditable)
{
    auto inspector = inspect(secretClip(), hosts.library());
    EXPECT_FALSE(inspector->findChild<QPlainTextEdit *>());
    EXPECT_TRUE(everyText(*inspector).contains(QStringLiteral("Staging")));
}

} // namespace
