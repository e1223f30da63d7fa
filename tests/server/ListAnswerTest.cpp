/*
 * Checks that ListAnswer asks the request's answerRoom budget before each element it appends. It
 * must throw an HttpReply::Failure with ServiceUnavailable at the first element the budget
 * refuses. Each case appends up to fifty objects of about 100 bytes. With no budget, or room for
 * all of them, the finished body must hold every element under "items".
 */
#include "server/core/ListAnswer.h"

#include "server/core/HttpReply.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Elements of 100 bytes or so, written while the budget gives room up to a size.
struct Room
{
    const char *name;
    qsizetype granted; // -1: no budget at all
    int elements;
    int written; // -1: the list is answered whole
};

void PrintTo(const Room &room, std::ostream *out)
{
    *out << room.name;
}

class ListAnswerTest : public testing::TestWithParam<Room>
{};

TEST_P(ListAnswerTest, StopsAtTheFirstElementTheBudgetHasNoRoomFor)
{
    HttpRequest request;
    qsizetype asked = 0;
    int asks = 0;
    if (GetParam().granted >= 0) {
        // The budget records the last size asked for and counts the asks. It grants room while the
        // asked size stays within the case's granted bytes.
        request.answerRoom = [&](qsizetype bytes) {
            asked = bytes;
            ++asks;
            return bytes <= GetParam().granted;
        };
    }
    ListAnswer list(request, QLatin1StringView("items"));
    int appended = 0;
    std::optional<HttpStatus> failed;
    try {
        // appended rises only when an append returns, so after a throw it counts the elements
        // actually written.
        for (; appended < GetParam().elements; ++appended)
            list.append(QJsonObject{{"text", QString(90, u'x')}});
    } catch (const HttpReply::Failure &failure) {
        failed = failure.status();
    }

    if (GetParam().written < 0) {
        EXPECT_FALSE(failed);
        const QJsonObject body = QJsonDocument::fromJson(std::move(list).finish().body).object();
        EXPECT_EQ(body.value("items").toArray().size(), GetParam().elements);
        return;
    }
    EXPECT_EQ(failed, HttpStatus::ServiceUnavailable);
    EXPECT_EQ(appended, GetParam().written);
    // There is one ask per written element plus the refused one, and the refused size must exceed
    // the grant.
    EXPECT_EQ(asks, GetParam().written + 1);
    EXPECT_GT(asked, GetParam().granted);
}

// RoomForTen grants 10 * 101 + 20 = 1030 bytes: ten elements must fit, and the eleventh ask must
// go past 1030. RoomForNone's first ask already exceeds 0.
INSTANTIATE_TEST_SUITE_P(Budgets, ListAnswerTest,
                         testing::Values(Room{"NoBudget", -1, 50, -1},
                                         Room{"RoomForAll", 1 << 20, 50, -1},
                                         Room{"RoomForNone", 0, 50, 0},
                                         Room{"RoomForTen", 10 * 101 + 20, 50, 10}),
                         [](const testing::TestParamInfo<Room> &info) { return info.param.name; });

} // namespace
