/*
 * Builds search tokens through four named constructors, each setting its case and only the field
 * that case uses. syntax, label and symbol switch on the case to render the token as parser text,
 * chip text and symbol name. Equality and hashing check the case first and then only that case's
 * fields, so the default values of unused fields never make two tokens differ.
 */
#include "library/SearchToken.h"

#include "present/Vocabulary.h"

using namespace Qt::StringLiterals;

SearchToken SearchToken::shelf(Collection shelf)
{
    // The fields this case does not use keep their defaults, and every switch below ignores them
    // for a shelf token.
    SearchToken token(Case::Shelf);
    token.m_shelf = shelf;
    return token;
}

SearchToken SearchToken::kind(KindFilter group)
{
    SearchToken token(Case::Kind);
    token.m_kind = group;
    return token;
}

SearchToken SearchToken::from(const QString &id, const QString &name)
{
    SearchToken token(Case::From);
    token.m_sourceId = id;
    token.m_sourceName = name;
    return token;
}

SearchToken SearchToken::tag(const QString &tag)
{
    SearchToken token(Case::Tag);
    token.m_tag = tag;
    return token;
}

QString SearchToken::syntax() const
{
    switch (m_case) {
    case Case::Shelf:
        return "shelf:"_L1 + rawText(m_shelf);
    case Case::Kind:
        return "type:"_L1 + rawText(m_kind);
    case Case::From:
        // Only the id goes into the query text; the name is used only by label, so two sources
        // with one id and different names give the same syntax and so the same id().
        return "from:"_L1 + m_sourceId;
    case Case::Tag:
        // The parser ends a word at a space; it turns the underscores back.
        return "tag:"_L1 + QString(m_tag).replace(u' ', u'_');
    }
    // Reached only if m_case holds a value outside the four cases; the return after it gives the
    // function a value on every path.
    Q_UNREACHABLE();
    return {};
}

QString SearchToken::label() const
{
    switch (m_case) {
    case Case::Shelf:
        return shelfName(m_shelf);
    case Case::Kind:
        return title(m_kind);
    case Case::From:
        return m_sourceName;
    case Case::Tag:
        return u'#' + m_tag;
    }
    Q_UNREACHABLE();
    return {};
}

QString SearchToken::symbol() const
{
    switch (m_case) {
    case Case::Shelf:
        return ::symbol(m_shelf);
    case Case::Kind:
        return ::symbol(m_kind);
    case Case::From:
        // Source and tag tokens use fixed symbol names, while shelf and kind ask the free symbol()
        // overloads, which the leading :: reaches past this member.
        return u"app"_s;
    case Case::Tag:
        return u"number"_s;
    }
    Q_UNREACHABLE();
    return {};
}

bool operator==(const SearchToken &a, const SearchToken &b)
{
    if (a.m_case != b.m_case)
        return false;
    switch (a.m_case) {
    case SearchToken::Case::Shelf:
        return a.m_shelf == b.m_shelf;
    case SearchToken::Case::Kind:
        return a.m_kind == b.m_kind;
    case SearchToken::Case::From:
        // Both id and name must match, so one source shown under two names counts as two tokens.
        return a.m_sourceId == b.m_sourceId && a.m_sourceName == b.m_sourceName;
    case SearchToken::Case::Tag:
        return a.m_tag == b.m_tag;
    }
    Q_UNREACHABLE();
    return false;
}

size_t qHash(const SearchToken &token, size_t seed)
{
    // The case is hashed first, so a shelf and a kind with the same int value feed different
    // inputs; the fields after it are exactly those operator== compares, so equal tokens hash
    // equally.
    seed = qHash(int(token.m_case), seed);
    switch (token.m_case) {
    case SearchToken::Case::Shelf:
        return qHash(int(token.m_shelf), seed);
    case SearchToken::Case::Kind:
        return qHash(int(token.m_kind), seed);
    case SearchToken::Case::From:
        return qHashMulti(seed, token.m_sourceId, token.m_sourceName);
    case SearchToken::Case::Tag:
        return qHash(token.m_tag, seed);
    }
    Q_UNREACHABLE();
    return seed;
}
