#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <string_view>

// An ICU regular expression compiled once and shared (safe to use from any thread),
// for the display texts. Every search runs under a time limit; a search that runs out
// of time ends the work early and keeps what was done, since a display text may be
// shown a little rough but never stall a redraw.
class IcuPattern
{
public:
    struct Match
    {
        QString whole;
        QList<std::optional<QString>> groups; // group 1 first; absent when it took no part
        qsizetype start = 0;
        qsizetype end = 0;
    };

    // A pattern that fails to compile is a defect of the program: it aborts.
    explicit IcuPattern(std::u16string_view pattern);
    ~IcuPattern();
    IcuPattern(const IcuPattern &) = delete;
    IcuPattern &operator=(const IcuPattern &) = delete;

    // Every non-overlapping match, in order.
    QList<Match> matches(const QString &subject) const;
    // Replaces every match by the template, in which "$1" stands for group 1. Gives the
    // subject unchanged when the search runs out of time.
    QString replaceAll(const QString &subject, const QString &replacement) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};
