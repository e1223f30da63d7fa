/*
 * Table-driven checks of JsonReader::read when a key names a list to set apart. Each body is read
 * whole, then read again with "clips" split off, and both reads must report the same error and
 * flaws. The split read's value must equal the body without the list. The list, turned back into
 * JSON by listAsJson, must match the expected records.
 */
#include "server/core/JsonReader.h"

#include "clips/ExactUtf8.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

struct SetApart
{
    const char *name;
    QByteArray body;
    const char *value; // JSON; nothing for null, as a text that is no JSON reads
    // The list as JSON, null for an element that is no object, else {"texts", "others"};
    // nothing when no list is set apart.
    const char *list;
};

// Lets gtest print a parameter by its case name instead of its bytes.
void PrintTo(const SetApart &read, std::ostream *out)
{
    *out << read.name;
}

// A null pointer gives null, which is what a failed read's value must equal. Any other text is
// parsed and taken as an object or an array.
QJsonValue jsonOf(const char *text)
{
    if (!text)
        return QJsonValue::Null;
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

QJsonArray listAsJson(const JsonReader::Records &list)
{
    QJsonArray elements;
    // An element that is not an object becomes null. An object becomes its texts and its others,
    // the form the expected lists are written in.
    for (const std::optional<JsonReader::Record> &element : list) {
        if (!element) {
            elements.append(QJsonValue::Null);
            continue;
        }
        QJsonObject texts;
        for (auto text = element->texts.begin(); text != element->texts.end(); ++text)
            texts.insert(text.key(), ExactUtf8::decode(text.value()));
        elements.append(QJsonObject{{"texts", texts}, {"others", element->others}});
    }
    return elements;
}

QStringList described(const QList<JsonReader::Flaw> &flaws)
{
    QStringList described;
    // Flaws are compared through describe, so two reads agree when their flaws describe alike and
    // in the same order.
    for (const JsonReader::Flaw &flaw : flaws)
        described.append(flaw.describe());
    return described;
}

class JsonReaderListTest : public testing::TestWithParam<SetApart>
{};

// The list is read by the same reader as the rest: whatever it fails on or flags is the same
// as when the text is read whole.
TEST_P(JsonReaderListTest, SetsTheTopObjectsListApartAndReadsTheRestAsAWholeRead)
{
    const JsonReader::Result whole = JsonReader::read(GetParam().body);

    const JsonReader::Result apart = JsonReader::read(GetParam().body, QLatin1StringView("clips"));

    EXPECT_EQ(apart.error, whole.error);
    EXPECT_EQ(described(apart.flaws), described(whole.flaws));
    EXPECT_EQ(apart.value, jsonOf(GetParam().value));
    // A null list in a case means no list may be set apart, even when the key appears below the
    // top object or its last value is not a list.
    if (GetParam().list) {
        ASSERT_TRUE(apart.list);
        EXPECT_EQ(listAsJson(*apart.list), jsonOf(GetParam().list));
    } else {
        EXPECT_FALSE(apart.list);
    }
}

// Worked case, TheLastOfEqualKeysInAnElement: "t" is "x" and then 1, so t:1 lands in others, and
// "u" is 2 and then "y", so u:"y" lands in texts. In AFlawedTextIsNull, a lone high surrogate and
// a number beyond double range both end up null in others.
INSTANTIATE_TEST_SUITE_P(
    Bodies, JsonReaderListTest,
    testing::Values(
        SetApart{"ElementsAsRecords",
                 R"({"clips":[{"text":"a\nb","n":1,"tags":["x"]},2,"s",{}],"device":"d"})",
                 R"({"device":"d"})",
                 R"([{"texts":{"text":"a\nb"},"others":{"n":1,"tags":["x"]}},null,null,
                     {"texts":{},"others":{}}])"},
        SetApart{"EscapesAndWideCharacters",
                 "{\"clips\":[{\"t\":\"\\u00e9\\ud83d\\ude00\\/\xc3\xa9\\\"\\u0000\\t\"}]}", "{}",
                 "[{\"texts\":{\"t\":\"\xc3\xa9\xf0\x9f\x98\x80/\xc3\xa9\\\"\\u0000\\t\"},"
                 "\"others\":{}}]"},
        SetApart{"TheLastOfEqualKeysInAnElement", R"({"clips":[{"t":"x","t":1,"u":2,"u":"y"}]})",
                 "{}", R"([{"texts":{"u":"y"},"others":{"t":1}}])"},
        SetApart{"AFlawedTextIsNull", R"({"clips":[{"t":"a\ud800","n":1e400}]})", "{}",
                 R"([{"texts":{},"others":{"t":null,"n":null}}])"},
        SetApart{"ALaterListReplacesAnEarlierValue", R"({"clips":5,"clips":[]})", "{}", "[]"},
        SetApart{"ALaterValueReplacesAnEarlierList", R"({"clips":[{"a":"b"}],"clips":5})",
                 R"({"clips":5})", nullptr},
        SetApart{"AnEscapedKeyNamesTheList", R"({"cl\u0069ps":[{}]})", "{}",
                 R"([{"texts":{},"others":{}}])"},
        SetApart{"OnlyTheTopObjectsList", R"({"inner":{"clips":[{"a":"b"}]}})",
                 R"({"inner":{"clips":[{"a":"b"}]}})", nullptr},
        SetApart{"NoListInATopLevelList", R"([{"clips":[]}])", R"([{"clips":[]}])", nullptr},
        SetApart{"NothingFromABrokenText", R"({"clips":[{"t":"x"}])", nullptr, nullptr}),
    [](const testing::TestParamInfo<SetApart> &info) { return info.param.name; });

} // namespace
