/*
 * Checks that StoreDate turns its written text form, and the shorter forms without milliseconds,
 * seconds or time of day, into UTC moments. It also checks that impossible or malformed text is
 * refused and that a moment reads back as written.
 */
#include "store/StoreDate.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QDateTime utcOn(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC);
}

// The written form takes a quick path; the shorter forms and anything malformed go through
// the format parser, so both must agree on what a date is.
TEST(StoreDateTest, ReadsTheWrittenAndShorterFormsAndRefusesTheRest)
{
    // Impossible dates fail as well as bad syntax: the 29th of February is accepted in a leap year
    // but refused in 2025, month 13 and hour 24 are refused, and a 'T' separator is not accepted.
    const QList<std::pair<QString, std::optional<QDateTime>>> cases{
        {u"2026-02-03 09:05:07.123"_s, utcOn({2026, 2, 3}, {9, 5, 7, 123})},
        {u"2024-02-29 23:59:59.999"_s, utcOn({2024, 2, 29}, {23, 59, 59, 999})},
        {u"2026-02-03 09:05:07"_s, utcOn({2026, 2, 3}, {9, 5, 7})},
        {u"2026-02-03 09:05"_s, utcOn({2026, 2, 3}, {9, 5})},
        {u"2026-02-03"_s, utcOn({2026, 2, 3}, {0, 0})},
        {u"2025-02-29 10:00:00.000"_s, std::nullopt},
        {u"2026-13-03 09:05:07.123"_s, std::nullopt},
        {u"2026-02-03 24:05:07.123"_s, std::nullopt},
        {u"abcd-02-03 09:05:07.123"_s, std::nullopt},
        {u"2026-02-03 09:05:07.12x"_s, std::nullopt},
        {u"2026-02-03T09:05:07.123"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(StoreDate::fromText(text), expected) << text.toStdString();
}

TEST(StoreDateTest, ReadsBackWhatItWrites)
{
    const QDateTime moment = utcOn({2026, 12, 13}, {6, 30, 1, 7});
    EXPECT_EQ(StoreDate::fromText(StoreDate::toText(moment)), moment);
    // The moment is handed over in a zone one hour ahead, yet the text still shows the UTC wall
    // time 06:30, and 7 milliseconds are padded to .007.
    EXPECT_EQ(StoreDate::toText(moment.toTimeZone(QTimeZone(3600))), u"2026-12-13 06:30:01.007"_s);
}

} // namespace
