#include "ui/kit/InkLabel.h"

#include "ui/kit/Theme.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Margins given after the label was first measured count as if given before: in its height
// and in the text it shows in the room left inside them.
TEST(InkLabel, MarginsGivenAfterAMeasureCountInTheNextOne)
{
    const QString text = QStringLiteral("words that run on ").repeated(12);
    const QMargins margins(40, 7, 0, 7);
    const int width = 240;
    struct Case
    {
        const char *kind;
        std::function<void(InkLabel &)> set;
    } cases[] = {
        {"wrapping", [](InkLabel &) {}},
        {"two lines at most", [](InkLabel &label) { label.setLineLimit(2); }},
        {"one line, cut in the middle", [](InkLabel &label) { label.setElided(Qt::ElideMiddle); }},
        {"one line, cut at the end", [](InkLabel &label) { label.setElided(Qt::ElideRight); }},
    };
    for (const Case &sample : cases) {
        SCOPED_TRACE(sample.kind);
        InkLabel early(text, QFont(), Theme::primary);
        sample.set(early);
        early.setContentsMargins(margins);
        early.resize(width, early.heightForWidth(width));
        early.show();

        InkLabel late(text, QFont(), Theme::primary);
        sample.set(late);
        late.resize(width, late.heightForWidth(width));
        late.show();
        late.setContentsMargins(margins);

        EXPECT_EQ(late.heightForWidth(width), early.heightForWidth(width));
        EXPECT_EQ(late.text(), early.text());
    }
}

} // namespace
