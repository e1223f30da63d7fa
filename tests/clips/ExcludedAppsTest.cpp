/*
 * Tests the ExcludedApps list of application identifiers with display names. Adding, removing and
 * lookups ignore case in the identifier, and the list stays sorted by name with numbers compared
 * by value. save() and load() round-trip the list as a JSON array under defaultsKey in QSettings.
 * The storage fixture points QSettings at an INI file in a fresh temporary directory, so no case
 * sees another's stored value.
 */
#include "clips/ExcludedApps.h"

#include "common/QtPrinters.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const ExcludedApp onePassword{u"com.1password.1password"_s, u"1Password"_s};
const ExcludedApp bitwarden{u"com.bitwarden.desktop"_s, u"Bitwarden"_s};

// Collects display names in list order, so sort and removal checks can compare plain strings.
QStringList names(const ExcludedApps &apps)
{
    QStringList list;
    for (const ExcludedApp &app : apps.apps())
        list.append(app.name);
    return list;
}

TEST(ExcludedApps, AddKeepsIdentifiersUniqueIgnoringCase)
{
    ExcludedApps apps({bitwarden});
    // Both adds are refused: the first repeats a listed identifier in other case, and the second
    // has an empty identifier.
    apps.add({u"COM.BITWARDEN.DESKTOP"_s, u"Another name"_s});
    apps.add({QString(), u"Nameless"_s});
    EXPECT_EQ(apps.apps(), QList<ExcludedApp>{bitwarden});
}

TEST(ExcludedApps, SortsByNameWithNumbersByValue)
{
    // Names compare ignoring case with digits read as numbers, so "tool 9" sorts before "Tool 10".
    const ExcludedApps apps({{u"b.10"_s, u"Tool 10"_s},
                             {u"b.9"_s, u"tool 9"_s},
                             {u"a"_s, u"Alpha"_s},
                             {u"z"_s, u"zeta"_s}});
    EXPECT_EQ(names(apps), (QStringList{u"Alpha"_s, u"tool 9"_s, u"Tool 10"_s, u"zeta"_s}));
}

TEST(ExcludedApps, ExcludesIgnoringCase)
{
    ExcludedApps apps({onePassword});
    EXPECT_TRUE(apps.excludes(u"COM.1PASSWORD.1PASSWORD"_s));
    // A missing or empty identifier is never excluded, and a prefix of a listed identifier does
    // not match.
    EXPECT_FALSE(apps.excludes(std::nullopt));
    EXPECT_FALSE(apps.excludes(QString()));
    EXPECT_FALSE(apps.excludes(u"com.1password"_s));
}

TEST(ExcludedApps, RemoveIgnoresCaseAndKeepsOrder)
{
    ExcludedApps apps({onePassword, bitwarden, {u"org.keepassxc.KeePassXC"_s, u"KeePassXC"_s}});
    // Removing an unlisted identifier changes nothing, so all three entries remain.
    apps.remove(u"not.listed"_s);
    EXPECT_EQ(apps.apps().size(), 3);
    apps.remove(u"COM.BITWARDEN.DESKTOP"_s);
    EXPECT_EQ(names(apps), (QStringList{u"1Password"_s, u"KeePassXC"_s}));
}

class ExcludedAppsStorage : public testing::Test
{
protected:
    QTemporaryDir dir;
    // Declaration order matters: dir must exist before settings takes a path inside it.
    QSettings settings{dir.filePath(u"settings.ini"_s), QSettings::IniFormat};
};

TEST_F(ExcludedAppsStorage, SavesAndLoadsTheList)
{
    const ExcludedApps apps({onePassword, bitwarden});
    apps.save(settings);
    EXPECT_EQ(ExcludedApps::load(settings), apps);
    // The stored form is compact JSON with one object per app, keys bundleID then name, in list
    // order.
    EXPECT_EQ(settings.value(ExcludedApps::defaultsKey).toByteArray(),
              R"([{"bundleID":"com.1password.1password","name":"1Password"},)"
              R"({"bundleID":"com.bitwarden.desktop","name":"Bitwarden"}])");
}

TEST_F(ExcludedAppsStorage, BadStoredDataLoadsEmpty)
{
    // Each stored value is bad in a different way: not JSON, not an array, a missing or non-string
    // name, or an inner array instead of an object. One bad entry discards the whole list.
    const QByteArray cases[] = {
        "not json",
        R"({"bundleID":"a","name":"A"})",
        R"([{"bundleID":"a","name":"A"},{"bundleID":"b"}])",
        R"([{"bundleID":"a","name":3}])",
        R"([["a","A"]])",
    };
    EXPECT_TRUE(ExcludedApps::load(settings).apps().isEmpty()) << "nothing stored";
    for (const QByteArray &stored : cases) {
        settings.setValue(ExcludedApps::defaultsKey, stored);
        EXPECT_TRUE(ExcludedApps::load(settings).apps().isEmpty()) << stored.constData();
    }
}

TEST_F(ExcludedAppsStorage, StoredDuplicatesKeepTheFirst)
{
    settings.setValue(ExcludedApps::defaultsKey,
                      QByteArray(R"([{"bundleID":"x.Zed","name":"Zed"},)"
                                 R"({"bundleID":"X.ZED","name":"Other"},)"
                                 R"({"bundleID":"a.app","name":"App"}])"));
    // Of two identifiers that differ only in case, the first one stored is kept. The result is
    // then sorted by name.
    EXPECT_EQ(ExcludedApps::load(settings).apps(),
              (QList<ExcludedApp>{{u"a.app"_s, u"App"_s}, {u"x.Zed"_s, u"Zed"_s}}));
}

TEST(ExcludedApps, SuggestionsHaveUniqueIdentifiers)
{
    const QList<ExcludedApp> &suggestions = ExcludedApps::suggestions();
    // A list built from the suggestions drops nothing, which shows the suggested identifiers are
    // distinct ignoring case.
    EXPECT_EQ(ExcludedApps(suggestions).apps().size(), suggestions.size());
    EXPECT_EQ(suggestions.first(), onePassword);
}

} // namespace
