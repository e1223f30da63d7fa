#pragma once

#include "clips/ClipEnums.h"
#include "store/Calendar.h"
#include "store/KindFilter.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The search text read as a small query language: a phrase such as "last week" or "上个月"
// names a date period, words of the form key:value pick a kind group, a shelf, a source or a
// tag, and the words left over are searched as free text.
struct ParsedQuery
{
    // A date period named in the text. Two periods are equal when their cases are and, for
    // a month, their month numbers are.
    class Period
    {
    public:
        enum class Case { Month, Today, Yesterday, ThisWeek, LastWeek, ThisMonth, LastMonth };

        // number is 1 (January) to 12.
        static Period month(int number);
        static Period today();
        static Period yesterday();
        static Period thisWeek();
        static Period lastWeek();
        static Period thisMonth();
        static Period lastMonth();

        Case kind() const { return m_case; }
        // Meaningful for Case::Month only.
        int monthNumber() const { return m_month; }

        friend bool operator==(const Period &, const Period &);

        // The period found in a text, the matched stretch with its letters as typed, and
        // the text with that stretch replaced by one space.
        struct Extraction;

        // Every phrase that names a period, longest first.
        static const QList<std::pair<QString, Period>> &phrases();

        // The first phrase in that order that occurs in the text as a word of its own
        // (Chinese phrases anywhere), ignoring letter case; its leftmost occurrence.
        static std::optional<Extraction> extract(const QString &text);

        // A half-open range. A month name means the most recent such month that has
        // begun, the current one included.
        DateRange range(const QDateTime &now, const Calendar &calendar) const;

    private:
        explicit Period(Case periodCase, int month = 0);

        Case m_case;
        int m_month;
    };

    QString text; // the free words, joined by single spaces
    std::optional<KindFilter> kind;
    std::optional<Collection> shelf;
    std::optional<QString> from;
    std::optional<QString> tag; // underscores turned into spaces
    std::optional<Period> period;
    std::optional<QString> periodWords;

    // Never fails: an unrecognised word stays in the free text.
    static ParsedQuery parse(const QString &text);

    friend bool operator==(const ParsedQuery &, const ParsedQuery &) = default;
};

struct ParsedQuery::Period::Extraction
{
    Period period;
    QString words;
    QString remaining;
};
