#include "InspectorFixture.h"
#include "InspectorHosts.h"
#include "common/Eventually.h"
#include "common/WidgetTexts.h"
#include "fakes/FakeOwnerCheck.h"
#include "fakes/FakePasswordCheck.h"
#include "platform/CredentialPrompt.h"
#include "ui/inspector/SecretBlock.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/ThemeAppearance.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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

QDialog *revealDialog(ClipInspector &inspector)
{
    return inspector.window()->findChild<QDialog *>(QStringLiteral("revealPrompt"));
}

QString dialogText(QDialog &dialog)
{
    QStringList texts;
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->isVisible())
            texts.append(label->text());
    }
    return texts.join(u'\n');
}

// Types into the dialog's field and confirms, as a user would.
void typePassword(QDialog &dialog, const QString &password)
{
    auto *field = dialog.findChild<QLineEdit *>();
    QTest::keyClicks(field, password);
    QTest::keyClick(field, Qt::Key_Return);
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

// The prompt is there before the system asks anything, names whose password it wants and
// has room for every word, whatever the account's name.
TEST_F(SecretRevealTest, PromptOpensAtOnceSizedForItsWords)
{
    for (const QString &account :
         {QStringLiteral("ada"), QStringLiteral("bartholomew-featherstonehaugh-ignatius")}) {
        check->accountName = account;
        auto inspector = inspect(secretClip(), hosts.library());
        QTest::mouseClick(revealButton(*inspector), Qt::LeftButton);
        ASSERT_TRUE(check->holding());
        QDialog *dialog = revealDialog(*inspector);
        ASSERT_TRUE(dialog && dialog->isVisible()) << account.toStdString();
        const QString words = dialogText(*dialog);
        EXPECT_TRUE(words.contains(QStringLiteral("login password"))) << words.toStdString();
        EXPECT_TRUE(words.contains(account)) << words.toStdString();
        EXPECT_GE(dialog->width(),
                  QFontMetrics(dialog->font()).horizontalAdvance(dialog->windowTitle()) + 100);
        for (const QLabel *label : dialog->findChildren<QLabel *>()) {
            if (!label->isVisible())
                continue;
            const bool fits = label->wordWrap()
                                  ? label->heightForWidth(label->width()) <= label->height()
                                  : label->sizeHint().width() <= label->width();
            EXPECT_TRUE(fits) << label->text().toStdString();
        }
        check->answer(Answer::Denied);
        EXPECT_TRUE(eventually([&] { return !dialog->isVisible(); }, 2000));
    }
}

TEST_F(SecretRevealTest, WrongPasswordIsToldAndAskedAgainUnderTheMask)
{
    auto asking = std::make_shared<FakePasswordCheck>();
    auto inspector = desk.inspect(secretClip(), hosts.library());
    inspector->setOwnerCheck(asking);
    QTest::mouseClick(revealButton(*inspector), Qt::LeftButton);
    QDialog *dialog = revealDialog(*inspector);
    ASSERT_TRUE(dialog);
    // Typed before the system asks: handed over once it does.
    typePassword(*dialog, QStringLiteral("wrong horse"));
    ASSERT_TRUE(eventually([&] { return asking->checks == 2; }, 2000));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialogText(*dialog).contains(QStringLiteral("wrong")))
        << dialogText(*dialog).toStdString();
    auto *field = dialog->findChild<QLineEdit *>();
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(field->isEnabled());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(inspector->revealed());
    EXPECT_FALSE(showsSecret(*inspector));

    typePassword(*dialog, QStringLiteral("right horse"));
    EXPECT_TRUE(eventually([&] { return inspector->revealed(); }, 2000));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(inspector->checking());
}

// The prompt after a wrong password, for the pictures of the inspector's views.
TEST_F(SecretRevealTest, PromptPictures)
{
    QDir().mkpath(QStringLiteral(INSPECTOR_PICTURES_DIR));
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        auto asking = std::make_shared<FakePasswordCheck>();
        auto inspector = desk.inspect(secretClip(), hosts.library());
        inspector->setPalette(ThemeAppearance::palette(appearance));
        inspector->setOwnerCheck(asking);
        inspector->reveal();
        QDialog *dialog = revealDialog(*inspector);
        ASSERT_TRUE(dialog);
        dialog->setPalette(ThemeAppearance::palette(appearance));
        typePassword(*dialog, QStringLiteral("wrong horse"));
        ASSERT_TRUE(eventually([&] { return asking->checks == 2; }, 2000));
        const QString file = appearance == Appearance::Dark
                                 ? QStringLiteral("reveal-prompt-dark.png")
                                 : QStringLiteral("reveal-prompt-light.png");
        EXPECT_TRUE(
            dialog->grab().save(QDir(QStringLiteral(INSPECTOR_PICTURES_DIR)).filePath(file)));
    }
}

TEST_F(SecretRevealTest, CancelEndsTheCheckWhateverItWasDoing)
{
    struct Case
    {
        const char *name;
        bool typedFirst;
    };
    for (const Case &c : {Case{"before typing", false}, Case{"after typing", true}}) {
        auto inspector = inspect(secretClip(), hosts.library());
        QTest::mouseClick(revealButton(*inspector), Qt::LeftButton);
        QDialog *dialog = revealDialog(*inspector);
        ASSERT_TRUE(dialog) << c.name;
        if (c.typedFirst)
            typePassword(*dialog, QStringLiteral("right horse"));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        EXPECT_FALSE(dialog->isVisible()) << c.name;
        EXPECT_FALSE(inspector->checking()) << c.name;
        EXPECT_TRUE(revealButton(*inspector)->isEnabled()) << c.name;
        check->answer(Answer::Granted);
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(inspector->revealed()) << c.name;
    }
}

TEST_F(SecretRevealTest, SecretNoteIsShownButNotEditable)
{
    auto inspector = inspect(secretClip(), hosts.library());
    EXPECT_FALSE(inspector->findChild<QPlainTextEdit *>());
    EXPECT_TRUE(everyText(*inspector).contains(QStringLiteral("Staging")));
}

} // namespace
