/*
 * Tests LibraryFilter: its defaults, equality decided by the scope's payload, the Scope value's
 * case and payload accessors, equality in both directions across pairs of scopes, and reading each
 * sort back from its exact raw text.
 */
#include "store/LibraryFilter.h"

#include "common/QtPrinters.h"
#include "store/QueryPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Scope = LibraryFilter::Scope;

namespace {

TEST(LibraryFilters, StartWithEverythingNewestFirst)
{
    // A default filter shows the recent scope with no query, no kind, the newest first and at most
    // 100 clips.
    const LibraryFilter filter;
    EXPECT_EQ(filter.scope, Scope::recent());
    EXPECT_TRUE(filter.query.isEmpty());
    EXPECT_EQ(filter.limit, 100);
    EXPECT_FALSE(filter.kind.has_value());
    EXPECT_EQ(filter.sort, LibraryFilter::Sort::Newest);
}

TEST(LibraryFilters, CompareTheirScopesByPayload)
{
    // The filters differ only in the scope's shelf, so any inequality must come from the payload,
    // not from the case.
    LibraryFilter ideas{.scope = Scope::collection(Collection::Ideas), .query = u"x"_s};
    LibraryFilter read = ideas;
    read.scope = Scope::collection(Collection::Read);
    EXPECT_NE(ideas, read);
    read.scope = Scope::collection(Collection::Ideas);
    EXPECT_EQ(ideas, read);
}

TEST(Scopes, KeepTheirPayload)
{
    // The accessors return the payload each factory was given: the shelf for a collection scope,
    // the name for a tag scope.
    EXPECT_EQ(Scope::collection(Collection::Shop).kind(), Scope::Case::Collection);
    EXPECT_EQ(Scope::collection(Collection::Shop).shelf(), Collection::Shop);
    EXPECT_EQ(Scope::tag(u"ml"_s).kind(), Scope::Case::Tag);
    EXPECT_EQ(Scope::tag(u"ml"_s).tagName(), u"ml"_s);
    EXPECT_EQ(Scope::unsorted().kind(), Scope::Case::Unsorted);
}

struct ScopePair
{
    const char *name;
    Scope left;
    Scope right;
    bool equal;
};

void PrintTo(const ScopePair &test, std::ostream *out)
{
    *out << test.name;
}

class ScopeEquality : public testing::TestWithParam<ScopePair>
{};

TEST_P(ScopeEquality, ComparesCaseAndPayload)
{
    // Both orders are checked so that an asymmetric equality operator fails.
    EXPECT_EQ(GetParam().left == GetParam().right, GetParam().equal);
    EXPECT_EQ(GetParam().right == GetParam().left, GetParam().equal);
}

// Tag names compare case-sensitively, so "ml" and "ML" differ. A shelf scope differs from a tag
// scope even one with an empty name, and distinct plain cases such as timeline and recent never
// compare equal.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ScopeEquality,
    testing::Values(ScopePair{"same shelf", Scope::collection(Collection::Code),
                              Scope::collection(Collection::Code), true},
                    ScopePair{"other shelf", Scope::collection(Collection::Code),
                              Scope::collection(Collection::Read), false},
                    ScopePair{"same tag", Scope::tag(u"ml"_s), Scope::tag(u"ml"_s), true},
                    ScopePair{"tag in other case", Scope::tag(u"ml"_s), Scope::tag(u"ML"_s), false},
                    ScopePair{"shelf read against a tag", Scope::collection(Collection::Read),
                              Scope::tag(QString()), false},
                    ScopePair{"shelf read against a plain case",
                              Scope::collection(Collection::Read), Scope::recent(), false},
                    ScopePair{"same plain case", Scope::keepers(), Scope::keepers(), true},
                    ScopePair{"timeline and recent", Scope::timeline(), Scope::recent(), false},
                    ScopePair{"pinned and agents", Scope::pinned(), Scope::agents(), false}));

TEST(LibrarySorts, ReadBackTheirRawTextOnly)
{
    EXPECT_EQ(rawText(LibraryFilter::Sort::Newest), u"newest"_s);
    EXPECT_EQ(rawText(LibraryFilter::Sort::Value), u"value"_s);
    EXPECT_EQ(fromRawText<LibraryFilter::Sort>(u"newest"_s), LibraryFilter::Sort::Newest);
    EXPECT_EQ(fromRawText<LibraryFilter::Sort>(u"value"_s), LibraryFilter::Sort::Value);
    // Capitalised and unknown sort names do not parse; only the exact lowercase raw text reads
    // back.
    for (const QString &text : {u""_s, u"Newest"_s, u"oldest"_s})
        EXPECT_FALSE(fromRawText<LibraryFilter::Sort>(text).has_value()) << text.toStdString();
}

} // namespace
