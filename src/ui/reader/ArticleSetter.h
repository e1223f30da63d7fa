#pragma once

#include "present/MarkdownSegments.h"
#include "ui/kit/DynamicColor.h"

#include <QFuture>
#include <QObject>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

using SharedSegments = std::shared_ptr<const MarkdownSegmentList>;

class QTextDocument;
class QThread;

// Sets an article into pages, each a document of a few pieces set and laid out whole on a
// worker thread at the column's width, and hands them to the main thread in order: however
// long the article, the main thread only draws it. A few pages are set at a time, each
// gathered when its setting starts, so that a closed reader leaves no work behind.
class ArticleSetter : public QObject
{
    Q_OBJECT

public:
    using Page = std::shared_ptr<QTextDocument>;
    using Deliver = std::function<void(Page)>;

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
    // Pages still being set are dropped.
    ~ArticleSetter() override;

    // Starts setting; runs once.
    void start(SharedSegments pieces);
    bool isDone() const { return m_pages && m_delivered == *m_pages; }
    qreal width() const { return m_width; }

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
        Appearance appearance = Appearance::Light;
        qreal width = 0;
        QThread *thread = nullptr;
        std::shared_ptr<std::atomic_bool> cancelled;
    };
    // A page as a worker hands it back: its place, and the number of pages once the last is
    // gathered. A worker that finds nothing left to gather has no place.
    struct SetPage
    {
        qsizetype index = -1;
        Page page;
        std::optional<qsizetype> pages;
    };
    class PortionWalk;
    class Gatherer;

    // On a worker thread: gathers the next page's portions, then sets it.
    static SetPage setNext(const std::shared_ptr<Gatherer> &gatherer, PageOrder blank);
    static Page setPage(const PageOrder &order);
    // False when the setting was cancelled on the way.
    static bool fill(QTextDocument &page, const PageOrder &order);
    template<typename T, typename Then> void whenDone(QFuture<T> future, Then then);
    // Starts setting pages until as many are under way as may be.
    void setMore();
    void arrive(SetPage set);

    Appearance m_appearance;
    qreal m_width;
    Deliver m_deliver;
    std::shared_ptr<Gatherer> m_gatherer;
    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
    // Known once the last page is gathered.
    std::optional<qsizetype> m_pages;
    // Pages started and not yet handed over, those done early among them.
    qsizetype m_underWay = 0;
    // Pages done before one above them.
    std::map<qsizetype, Page> m_early;
    qsizetype m_delivered = 0;
    bool m_doneSent = false;
};
