#pragma once

#include "clips/ClipEnums.h"
#include "store/KindFilter.h"

#include <QString>

#include <optional>

// What one clip listing shows: a part of the library, the search text as typed, an
// optional kind group chosen outside the text, a row order and a row limit.
struct LibraryFilter
{
    // Which part of the library is listed. Two scopes are equal when their cases are and,
    // for a shelf or a tag, their payloads are.
    class Scope
    {
    public:
        enum class Case { Collection, Tag, Timeline, Recent, Pinned, Agents, Keepers, Unsorted };

        static Scope collection(::Collection shelf);
        static Scope tag(const QString &tag);
        static Scope timeline();
        static Scope recent();
        static Scope pinned();
        static Scope agents();
        static Scope keepers();
        static Scope unsorted();

        Case kind() const { return m_case; }
        // Meaningful for Case::Collection only.
        ::Collection shelf() const { return m_shelf; }
        // Meaningful for Case::Tag only.
        const QString &tagName() const { return m_tag; }

        friend bool operator==(const Scope &, const Scope &);

    private:
        explicit Scope(Case scopeCase, ::Collection shelf = ::Collection::Read, QString tag = {});

        Case m_case;
        ::Collection m_shelf;
        QString m_tag;
    };

    enum class Sort { Newest, Value };

    Scope scope = Scope::recent();
    QString query;
    int limit = 100;
    std::optional<KindFilter> kind;
    Sort sort = Sort::Newest;

    friend bool operator==(const LibraryFilter &, const LibraryFilter &) = default;
};

QString rawText(LibraryFilter::Sort sort);
template<> std::optional<LibraryFilter::Sort> fromRawText<LibraryFilter::Sort>(const QString &text);
