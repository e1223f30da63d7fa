#pragma once

#include "present/MarkdownSegments.h"
#include "ui/cards/PageSetter.h"
#include "ui/kit/DynamicColor.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

using SharedSegments = std::shared_ptr<const MarkdownSegmentList>;

class QTextDocument;

// Sets an article into pages on the pool, each a document of a few pieces set and laid out
// whole at the column's width, handed to the main thread in order.
class ArticleSetter : public QObject
{
    Q_OBJECT

public:
    using Page = PageSetter::Page;
    using Deliver = PageSetter::Deliver;

    // A page holds pieces until they cost this many characters, each piece, list row and
    // line of code counted as this many more: a row of one word costs about as much to set
    // and lay out as a dozen characters. A picture costs far more, and takes far more room.
    static constexpr qsizetype pageCharacters = 32 * 1024;
    static constexpr qsizetype rowCharacters = 12;
    static constexpr qsizetype pictureCharacters = 256;
    // A long list is set this many items at a time, short quotes this many together; a long
    // code block this many lines at a time.
    static constexpr qsizetype portionItems = 64;
    static constexpr qsizetype portionLines = 256;

    ArticleSetter(Appearance appearance, qreal width, Deliver deliver, QObject *parent = nullptr);

    // Starts setting; runs once.
    void start(SharedSegments pieces);
    bool isDone() const { return m_pages->isDone(); }
    qreal width() const { return m_pages->width(); }

signals:
    // The first page is in.
    void started();
    // The last page is in.
    void done();

private:
    // What a page is set from: its portions (pieces, or a few items of a long list or lines
    // of a long code block), the portion that ends the page before it, which tells the space
    // above the first, and whether the last goes on in the next page.
    struct PageOrder
    {
        std::optional<MarkdownSegment> previous;
        QList<MarkdownSegment> portions;
        bool continued = false;
    };
    class PortionWalk;
    class Gatherer;

    // False when the setting was cancelled on the way.
    static bool fill(QTextDocument &page, const PageOrder &order, Appearance appearance,
                     const std::atomic_bool &cancelled);

    Appearance m_appearance;
    PageSetter *m_pages;
};
