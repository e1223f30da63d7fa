/*
 * These tests check how the server address is read from properties: the compiled-in values,
 * overlaid by a JSON file beside the executable. An https URL is accepted. http is accepted only
 * for loopback hosts: the 127.x range, localhost and [::1]. A missing file, non-JSON, a non-string
 * value, an unparsable URL or any other scheme or host gives no address.
 */
#include "library/ServerAddress.h"

#include "common/QtPrinters.h"
#include "library/InfoProperties.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct AddressCase
{
    const char *name;
    QByteArray infoFile; // empty: no file beside the executable
    std::optional<QUrl> expected;
};

class ConfiguredAddress : public testing::TestWithParam<AddressCase>
{};

TEST_P(ConfiguredAddress, ComesFromTheFileBesideTheExecutable)
{
    QTemporaryDir folder;
    // Leaves the folder empty for the noFile case, so read sees only the compiled-in properties.
    if (!GetParam().infoFile.isEmpty()) {
        QFile file(folder.filePath(InfoProperties::fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().infoFile);
    }
    EXPECT_EQ(ServerAddress::fromProperties(InfoProperties::read(folder.path())),
              GetParam().expected);
}

// Each case's name becomes its test name suffix. httpLookalike starts with a loopback address but
// is a domain name, so it must be rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfiguredAddress,
    testing::Values(
        AddressCase{"noFile", {}, std::nullopt},
        AddressCase{"notJson", "VodeRUZEzud = https://x", std::nullopt},
        AddressCase{"number", R"({"VodeRUZEzud": 443})", std::nullopt},
        AddressCase{"notAnAddress", R"({"VodeRUZEzud": "::not a url::"})", std::nullopt},
        AddressCase{"https", R"({"VodeRUZEzud": "https://clips.example.org/api"})",
                    QUrl(u"https://clips.example.org/api"_s)},
        AddressCase{"httpLoopback", R"({"VodeRUZEzud": "http://127.0.0.1:8080"})",
                    QUrl(u"http://127.0.0.1:8080"_s)},
        AddressCase{"httpLoopbackRange", R"({"VodeRUZEzud": "http://127.8.0.2"})",
                    QUrl(u"http://127.8.0.2"_s)},
        AddressCase{"httpLocalhost", R"({"VodeRUZEzud": "http://localhost:9000"})",
                    QUrl(u"http://localhost:9000"_s)},
        AddressCase{"httpIPv6Loopback", R"({"VodeRUZEzud": "http://[::1]:9000"})",
                    QUrl(u"http://[::1]:9000"_s)},
        AddressCase{"httpRemote", R"({"VodeRUZEzud": "http://clips.example.org"})", std::nullopt},
        AddressCase{"httpLookalike", R"({"VodeRUZEzud": "http://127.0.0.1.example.org"})",
                    std::nullopt},
        AddressCase{"otherScheme", R"({"VodeRUZEzud": "ftp://127.0.0.1"})", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InfoPropertiesTest, TheFileOverridesOnlyTheKeysItNames)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(InfoProperties::fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file names only "extra", so every compiled-in key must come through unchanged, with
    // "extra" added.
    file.write(R"({"extra": true})");
    file.close();
    QJsonObject expected = InfoProperties::compiledIn();
    expected.insert(u"extra"_s, true);
    EXPECT_EQ(InfoProperties::read(folder.path()), expected);
}

} // namespace
