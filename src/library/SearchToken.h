#pragma once

#include "clips/ClipEnums.h"
#include "store/KindFilter.h"

#include <QHashFunctions>
#include <QString>

#include <functional>

// One chip of the search field: a shelf, a kind group, a source application or a tag.
// Its syntax is the key:value word that the query parser reads back.
class SearchToken
{
public:
    enum class Case { Shelf, Kind, From, Tag };

    static SearchToken shelf(Collection shelf);
    static SearchToken kind(KindFilter group);
    // id is the source's identifier, name what the interface calls it.
    static SearchToken from(const QString &id, const QString &name);
    static SearchToken tag(const QString &tag);

    Case tokenCase() const { return m_case; }
    // Meaningful for their own case only.
    Collection shelfValue() const { return m_shelf; }
    KindFilter kindValue() const { return m_kind; }
    const QString &sourceId() const { return m_sourceId; }
    const QString &sourceName() const { return m_sourceName; }
    const QString &tagValue() const { return m_tag; }

    // "shelf:read", "type:links", "from:org.mozilla.firefox", "tag:to_do".
    QString syntax() const;
    // What a chip or a suggestion row says: "Read", "Links", "Firefox", "#to do".
    QString label() const;
    // The name of the symbol image drawn beside the label.
    QString symbol() const;
    // Keys list rows.
    QString id() const { return syntax(); }

    friend bool operator==(const SearchToken &, const SearchToken &);
    friend size_t qHash(const SearchToken &token, size_t seed);

private:
    explicit SearchToken(Case tokenCase)
        : m_case(tokenCase)
    {}

    Case m_case;
    Collection m_shelf = Collection::Read;
    KindFilter m_kind = KindFilter::Links;
    QString m_sourceId;
    QString m_sourceName;
    QString m_tag;
};

template<> struct std::hash<SearchToken>
{
    size_t operator()(const SearchToken &token) const { return qHash(token, 0); }
};
