/*
 * Tests for the kind filters: the order of all groups with the primary six first, reading each
 * group back from its exact raw text only, the clip kinds and file extensions each group covers,
 * and the table of words that name each group. The two rawTexts overloads turn lists of filters or
 * clip kinds into their raw texts, so a failed comparison prints readable strings instead of enum
 * values.
 */
#include "store/KindFilter.h"

#include "common/QtPrinters.h"
#include "store/QueryPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Maps each filter to its raw text in list order, so a list of filters compares as a list of
// strings.
QStringList rawTexts(const QList<KindFilter> &groups)
{
    QStringList texts;
    for (KindFilter group : groups)
        texts.append(rawText(group));
    return texts;
}

// The same mapping for clip kinds, used to check the kinds a group covers.
QStringList rawTexts(const QList<ClipKind> &clipKinds)
{
    QStringList texts;
    for (ClipKind kind : clipKinds)
        texts.append(rawText(kind));
    return texts;
}

TEST(KindFilters, ListEveryGroupInOrderWithThePrimarySixFirst)
{
    const QStringList all{u"links"_s,   u"images"_s,    u"files"_s, u"code"_s, u"text"_s,
                          u"colours"_s, u"documents"_s, u"video"_s, u"audio"_s};
    EXPECT_EQ(rawTexts(allKindFilters()), all);
    // The primary filters must be exactly the first six of the full list, links through colours,
    // in the same order.
    EXPECT_EQ(rawTexts(primaryKindFilters()), all.first(6));
}

TEST(KindFilters, ReadBackTheirRawTextOnly)
{
    for (KindFilter group : allKindFilters())
        EXPECT_EQ(fromRawText<KindFilter>(rawText(group)), group);
    // Only the exact raw text reads back: a capitalised form, a singular form and another spelling
    // all fail. "color" is the Colours group's clip kind, not the filter's own text, so it must
    // not parse as a filter.
    for (const QString &text : {u""_s, u"Links"_s, u"color"_s, u"colour"_s, u"link"_s})
        EXPECT_FALSE(fromRawText<KindFilter>(text).has_value()) << text.toStdString();
}

struct GroupCase
{
    KindFilter group;
    QStringList kinds;
    QStringList extensions;
};

// Names each parameterised case in test output by its group's raw text.
void PrintTo(const GroupCase &test, std::ostream *out)
{
    *out << rawText(test.group).toStdString();
}

class KindGroups : public testing::TestWithParam<GroupCase>
{};

TEST_P(KindGroups, CoverTheirKindsAndExtensions)
{
    // Kinds are compared as raw texts in order, so a reordered list fails as well as a missing
    // kind.
    EXPECT_EQ(rawTexts(kinds(GetParam().group)), GetParam().kinds);
    EXPECT_EQ(extensions(GetParam().group), GetParam().extensions);
}

// Documents, Video and Audio all cover the single "file" kind and differ only by extension list;
// the first six groups carry no extensions and match on kind alone.
INSTANTIATE_TEST_SUITE_P(
    All, KindGroups,
    testing::Values(
        GroupCase{KindFilter::Links, {u"url"_s}, {}},
        GroupCase{KindFilter::Images, {u"image"_s}, {}},
        GroupCase{KindFilter::Files, {u"file"_s}, {}},
        GroupCase{KindFilter::Code, {u"code"_s, u"command"_s, u"json"_s}, {}},
        GroupCase{
            KindFilter::Text, {u"text"_s, u"markdown"_s, u"email"_s, u"phone"_s, u"number"_s}, {}},
        GroupCase{KindFilter::Colours, {u"color"_s}, {}},
        GroupCase{KindFilter::Documents,
                  {u"file"_s},
                  {u"pdf"_s, u"doc"_s, u"docx"_s, u"pages"_s, u"key"_s, u"numbers"_s, u"xls"_s,
                   u"xlsx"_s, u"ppt"_s, u"pptx"_s, u"txt"_s, u"md"_s, u"rtf"_s, u"csv"_s,
                   u"epub"_s}},
        GroupCase{KindFilter::Video,
                  {u"file"_s},
                  {u"mov"_s, u"mp4"_s, u"m4v"_s, u"avi"_s, u"mkv"_s, u"webm"_s}},
        GroupCase{KindFilter::Audio,
                  {u"file"_s},
                  {u"mp3"_s, u"m4a"_s, u"wav"_s, u"aac"_s, u"flac"_s, u"aiff"_s, u"ogg"_s}}));

TEST(KindFilterWords, NameTheirGroups)
{
    const std::pair<KindFilter, QStringList> expected[] = {
        {KindFilter::Links, {u"link"_s, u"links"_s, u"url"_s, u"链接"_s}},
        {KindFilter::Images, {u"image"_s, u"images"_s, u"img"_s, u"photo"_s, u"图片"_s, u"截图"_s}},
        {KindFilter::Files, {u"file"_s, u"files"_s, u"文件"_s}},
        {KindFilter::Code, {u"code"_s, u"代码"_s, u"command"_s}},
        {KindFilter::Text, {u"text"_s, u"文本"_s, u"note"_s}},
        {KindFilter::Colours, {u"colour"_s, u"color"_s, u"colours"_s, u"colors"_s, u"颜色"_s}},
        {KindFilter::Documents, {u"doc"_s, u"docs"_s, u"document"_s, u"documents"_s, u"文档"_s}},
        {KindFilter::Video, {u"video"_s, u"videos"_s, u"视频"_s}},
        {KindFilter::Audio, {u"audio"_s, u"音频"_s}},
    };
    // Counts the listed words across all groups so the final size check can catch words in the
    // table that are not listed here.
    qsizetype wordCount = 0;
    for (const auto &[group, words] : expected) {
        for (const QString &word : words) {
            // A word absent from the table falls back to Audio, which would wrongly pass for
            // Audio's own words; the size check below still catches that, because the table would
            // then hold fewer entries than counted.
            EXPECT_EQ(kindFilterWords().value(word, KindFilter::Audio), group)
                << word.toStdString();
        }
        wordCount += words.size();
    }
    // Equal sizes together with each listed word resolving to its group mean the table holds
    // exactly these words and no others.
    EXPECT_EQ(kindFilterWords().size(), wordCount);
}

} // namespace
