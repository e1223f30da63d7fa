#pragma once

#include "present/MarkdownBlocks.h"
#include "present/MarkdownInline.h"

#include <iterator>

// An article block cut to a size that one step of setting can take, with its inline text
// already parsed, so that all parsing can run off the main thread.
struct MarkdownSegment
{
    // A code segment holds its own lines; a list segment its own items.
    MarkdownBlock block;
    // One for a heading, paragraph or quote; one per item of a list.
    QList<InlineText> inlines;
    // Continues the segment before it without a gap.
    bool joined = false;
    // The number of an ordered list segment's first item.
    int firstNumber = 1;
    // The number of items of the whole list a list segment belongs to, so that every segment
    // sets its markers in a column of the same width.
    qsizetype listLength = 0;

    friend bool operator==(const MarkdownSegment &, const MarkdownSegment &) = default;
};
Q_DECLARE_TYPEINFO(MarkdownSegment, Q_RELOCATABLE_TYPE);

// An article's segments in order. A run of equal segments, the cheapest way to write a huge
// article, is held once with its length: such an article takes memory by its runs, not by
// its lines.
class MarkdownSegmentList
{
public:
    // A segment and how many times it comes in a row.
    struct Run
    {
        MarkdownSegment segment;
        qsizetype length = 1;

        friend bool operator==(const Run &, const Run &) = default;
    };

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = MarkdownSegment;
        using difference_type = qsizetype;
        using pointer = const MarkdownSegment *;
        using reference = const MarkdownSegment &;

        const_iterator() = default;
        const MarkdownSegment &operator*() const { return m_run->segment; }
        const MarkdownSegment *operator->() const { return &m_run->segment; }
        const_iterator &operator++();
        const_iterator operator++(int);

        friend bool operator==(const const_iterator &, const const_iterator &) = default;

    private:
        friend class MarkdownSegmentList;
        explicit const_iterator(const Run *run)
            : m_run(run)
        {}

        const Run *m_run = nullptr;
        // How many copies of the run's segment came before this one.
        qsizetype m_copy = 0;
    };

    // Room for this many runs at once, so that the list does not grow by copies.
    void reserve(qsizetype runs);
    // Gives back room reserved for far more runs than came.
    void squeeze();
    void append(MarkdownSegment &&segment);

    qsizetype size() const { return m_size; }
    // How many runs of equal segments it holds.
    qsizetype runs() const { return m_runs.size(); }
    const_iterator begin() const { return const_iterator(m_runs.constData()); }
    const_iterator end() const { return const_iterator(m_runs.constData() + m_runs.size()); }

    // The segments one by one, for a reader that looks them up by their place.
    operator QList<MarkdownSegment>() const;

    friend bool operator==(const MarkdownSegmentList &, const MarkdownSegmentList &) = default;

private:
    // Every two neighbouring runs differ, so equal lists hold equal runs.
    QList<Run> m_runs;
    qsizetype m_size = 0;
};
Q_DECLARE_TYPEINFO(MarkdownSegmentList::Run, Q_RELOCATABLE_TYPE);
