/*
 * Tests XdgLoginItem, which keeps an autostart desktop entry under a configuration folder, and
 * LoginToggle, which presents a LoginItem as an on/off switch. The item counts as enabled only for
 * a Desktop Entry group that is neither hidden nor switched off. Enabling writes the entry and
 * disabling deletes it. Exec values are quoted and escaped, and they are checked against
 * desktop-file-validate when it is installed. CountingLoginItem wraps the real item to record each
 * change LoginToggle asks for.
 */
#include "common/QtPrinters.h"
#include "platform/XdgLoginItem.h"
#include "ui/settings/model/LoginToggle.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LoginItemTest : public testing::Test
{
protected:
    // Each test gets its own config home inside the temporary folder, so the entry lands at
    // config/autostart/quillmoor.desktop.
    QString configHome() const { return folder.path() + u"/config"_s; }

    void writeEntry(const QByteArray &text)
    {
        // The entry's path lies inside the autostart folder, so that folder is made first.
        ASSERT_TRUE(QDir().mkpath(configHome() + u"/autostart"_s));
        QFile file(item.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir folder;
    // Declared after folder, whose path it takes when it is constructed.
    XdgLoginItem item{configHome(), u"/usr/bin/quillmoor"_s};
};

TEST_F(LoginItemTest, EnabledOnlyWhileTheFileIsAnEntryThatIsNeitherHiddenNorSwitchedOff)
{
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Quillmoor\nExec=q\n";
    // Only keys of the Desktop Entry group count: Hidden=true under another group leaves the item
    // enabled, and a file without that group is off.
    const struct
    {
        const char *name;
        std::optional<QByteArray> file;
        bool enabled;
    } cases[] = {
        {"no file", std::nullopt, false},
        {"plain entry", entry, true},
        {"comment first", "# ours\n" + entry, true},
        {"hidden", entry + "Hidden=true\n", false},
        {"hidden false", entry + "Hidden=false\n", true},
        {"switched off", entry + "X-GNOME-Autostart-enabled=false\n", false},
        {"switched on", entry + "X-GNOME-Autostart-enabled=true\n", true},
        {"keys of another group", entry + "[Desktop Action x]\nHidden=true\n", true},
        {"another group only", "[Something]\nName=x\n", false},
        {"not an entry", "just some words\n", false},
    };
    for (const auto &c : cases) {
        // Each case starts from no file, so an earlier case leaves nothing behind.
        QFile::remove(item.path());
        if (c.file)
            writeEntry(*c.file);
        EXPECT_EQ(item.isEnabled(), c.enabled) << c.name;
    }
}

TEST_F(LoginItemTest, EnablingWritesAnEntryAndDisablingRemovesIt)
{
    item.setEnabled(true);
    EXPECT_TRUE(item.isEnabled());
    EXPECT_TRUE(QFile::exists(configHome() + u"/autostart/quillmoor.desktop"_s));
    item.setEnabled(false);
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(QFile::exists(item.path()));
    // Disabling an item that is already off is allowed and leaves it off.
    item.setEnabled(false);
    EXPECT_FALSE(item.isEnabled());
}

TEST(XdgLoginItemExec, QuotesAndEscapesByTheDesktopEntryRules)
{
    EXPECT_EQ(XdgLoginItem::execValue(u"/usr/bin/quillmoor"_s), u"/usr/bin/quillmoor"_s);
    // A space forces double quotes around the whole value.
    EXPECT_EQ(XdgLoginItem::execValue(u"/opt/my apps/q"_s), uR"("/opt/my apps/q")"_s);
    // Inside quotes the quote, dollar and backslash take a backslash, and the entry's string
    // escaping then doubles every backslash. The quote thus ends as two backslashes and a quote,
    // the dollar likewise, and the backslash as four. The percent is doubled.
    EXPECT_EQ(XdgLoginItem::execValue(u"/tmp/a b/q\"$%\\z"_s), uR"("/tmp/a b/q\\"\\$%%\\\\z")"_s);
    // Percent is doubled even when no quoting is needed.
    EXPECT_EQ(XdgLoginItem::execValue(u"/opt/100%/q"_s), u"/opt/100%%/q"_s);
}

TEST(XdgLoginItemExec, EntriesWithAwkwardPathsPassTheValidator)
{
    const QString validator = u"/usr/bin/desktop-file-validate"_s;
    // The test is skipped rather than failed where the validator is missing.
    if (!QFile::exists(validator))
        GTEST_SKIP() << "desktop-file-validate is not installed";
    // Paths with a space, apostrophe, dollar, percent, backslash or quote, each calling for its
    // own handling.
    for (const QString &program :
         {u"/opt/my apps/quillmoor"_s, u"/opt/it's/quillmoor"_s, u"/opt/$HOME/quillmoor"_s,
          u"/opt/100%/quillmoor"_s, u"/opt/back\\slash/quillmoor"_s, u"/opt/\"q\"/quillmoor"_s}) {
        // A fresh folder for each path, so each entry is validated on its own.
        QTemporaryDir folder;
        XdgLoginItem item(folder.path(), program);
        item.setEnabled(true);
        ASSERT_TRUE(item.isEnabled()) << program.toStdString();
        QProcess check;
        check.start(validator, {item.path()});
        ASSERT_TRUE(check.waitForFinished());
        EXPECT_EQ(check.exitCode(), 0) << program.toStdString() << "\n"
                                       << check.readAllStandardOutput().toStdString();
    }
}

TEST(XdgLoginItemPlace, FollowsTheConfigurationFolderOfTheEnvironment)
{
    QProcessEnvironment environment;
    // An absolute XDG_CONFIG_HOME is used as given; a relative one gives way to the .config folder
    // in the home directory.
    environment.insert(u"XDG_CONFIG_HOME"_s, u"/tmp/xdg-config"_s);
    EXPECT_EQ(XdgLoginItem::forThisUser(environment).path(),
              u"/tmp/xdg-config/autostart/quillmoor.desktop"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, u"relative"_s);
    EXPECT_EQ(XdgLoginItem::forThisUser(environment).path(),
              QDir::homePath() + u"/.config/autostart/quillmoor.desktop"_s);
}

// Counts the changes asked of the real item.
class CountingLoginItem final : public LoginItem
{
public:
    // Holds only a reference, so the wrapped item must outlive this wrapper.
    explicit CountingLoginItem(LoginItem &item)
        : m_item(item)
    {}

    bool isEnabled() const override { return m_item.isEnabled(); }
    void setEnabled(bool enabled) override
    {
        // Records before forwarding, so a request is listed even when the item fails to carry it
        // out.
        requests.append(enabled);
        m_item.setEnabled(enabled);
    }

    QList<bool> requests;

private:
    LoginItem &m_item;
};

TEST_F(LoginItemTest, ARefusedRegistrationLeavesTheToggleOffAfterOneUnregisterRequest)
{
    // A plain file where the folder should be: no permission bits involved, which the
    // superuser would ignore.
    ASSERT_TRUE(QDir().mkpath(configHome()));
    QFile blocker(configHome() + u"/autostart"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CountingLoginItem counting(item);
    LoginToggle toggle(counting);
    // Nothing is registered yet, so the toggle starts off.
    EXPECT_FALSE(toggle.isOn());
    toggle.set(true);
    EXPECT_FALSE(toggle.isOn());
    // The refused enable is followed by a single disable request, and the toggle reads off to
    // match the item.
    EXPECT_EQ(counting.requests, (QList<bool>{true, false}));
}

TEST_F(LoginItemTest, TheToggleOpensOnForARegisteredItemAndFollowsChanges)
{
    item.setEnabled(true);
    CountingLoginItem counting(item);
    LoginToggle toggle(counting);
    // Opens on without sending anything, since requests below holds only the two later changes.
    EXPECT_TRUE(toggle.isOn());
    toggle.set(false);
    EXPECT_FALSE(toggle.isOn());
    toggle.set(true);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(counting.requests, (QList<bool>{false, true}));
}

} // namespace
