/*
 * Builds scopes through named factories over one private constructor, compares them by case and
 * payload, and converts Sort to and from its stored raw text.
 */
#include "store/LibraryFilter.h"

using namespace Qt::StringLiterals;
using Scope = LibraryFilter::Scope;

Scope::Scope(Case scopeCase, ::Collection shelf, QString tag)
    : m_case(scopeCase)
    , m_shelf(shelf)
    , m_tag(std::move(tag))
{}

Scope Scope::collection(::Collection shelf)
{
    return Scope(Case::Collection, shelf);
}

Scope Scope::tag(const QString &tag)
{
    // The shelf is only a filler here, and operator== never reads it for a tag scope.
    return Scope(Case::Tag, ::Collection::Read, tag);
}

Scope Scope::timeline()
{
    return Scope(Case::Timeline);
}

Scope Scope::recent()
{
    return Scope(Case::Recent);
}

Scope Scope::pinned()
{
    return Scope(Case::Pinned);
}

Scope Scope::agents()
{
    return Scope(Case::Agents);
}

Scope Scope::keepers()
{
    return Scope(Case::Keepers);
}

Scope Scope::unsorted()
{
    return Scope(Case::Unsorted);
}

// The payload counts only for its own case, so tag("a") and tag("A") differ, because QString
// compares case-sensitively.
bool operator==(const Scope &left, const Scope &right)
{
    if (left.m_case != right.m_case)
        return false;
    switch (left.m_case) {
    case Scope::Case::Collection:
        return left.m_shelf == right.m_shelf;
    case Scope::Case::Tag:
        return left.m_tag == right.m_tag;
    // Cases without a payload are equal once their cases match.
    default:
        return true;
    }
}

QString rawText(LibraryFilter::Sort sort)
{
    switch (sort) {
    case LibraryFilter::Sort::Newest:
        return u"newest"_s;
    case LibraryFilter::Sort::Value:
        return u"value"_s;
    }
    Q_UNREACHABLE();
    return {};
}

template<> std::optional<LibraryFilter::Sort> fromRawText<LibraryFilter::Sort>(const QString &text)
{
    // The comparison is case-sensitive: "Newest" gives nullopt.
    if (text == "newest"_L1)
        return LibraryFilter::Sort::Newest;
    if (text == "value"_L1)
        return LibraryFilter::Sort::Value;
    return std::nullopt;
}
