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
#include <vector>

using SharedSegments = std::shared_ptr<const MarkdownSegmentList>;

class QTextDocument;
class QThread;

// Sets an article into pages, each a document of a few pieces set and laid out whole on a
// worker thread at the column's width, and hands them to the main thread in order: however
// long the article, the main thread only draws it.
class ArticleSetter : public QObject
{
    Q_OBJECT

public:
    using Page = std::shared_ptr<QTextDocument>;
    using Deliver = std::function<void(Page)>;

    // A page holds pieces until they cost this many characters, each piece and list row
    // counted as this many more: a row of one word costs about as much to set and lay out
    // as a dozen characters.
    static constexpr qsizetype pageCharacters = 32 * 1024;
    static constexpr qsizetype rowCharacters = 12;
    // A long list is set this many items at a time, short quotes this many together.
    static constexpr qsizetype portionItems = 64;

    ArticleSetter(Appearance appearance, qreal width, Deliver deliver, QObject *parent = nullptr);
    // Pages still being set are dropped.
    ~ArticleSetter() override;

    // Starts setting; runs once.
    void start(SharedSegments pieces);
    bool isDone() const { return m_planned && m_delivered == m_pages; }
    qreal width() const { return m_width; }

signals:
    // The first page is in.
    void started();
    // The last page is in.
    void done();

private:
    // What a page is set from: its portions (pieces, or some items of a long list) and the
    // portion that ends the page before it, which tells the space above the first.
    struct PageOrder
    {
        std::optional<MarkdownSegment> previous;
        QList<MarkdownSegment> portions;
        Appearance appearance = Appearance::Light;
        qreal width = 0;
        QThread *thread = nullptr;
        std::shared_ptr<std::atomic_bool> cancelled;
    };
    class PortionWalk;

    // On a worker thread: gathers the portions into pages and starts setting each.
    static std::vector<QFuture<Page>> plan(const SharedSegments &pieces, PageOrder blank);
    static Page setPage(const PageOrder &order);
    static void fill(QTextDocument &page, const PageOrder &order);
    template<typename T, typename Then> void whenDone(QFuture<T> future, Then then);
    void follow(std::vector<QFuture<Page>> futures);
    void arrive(qsizetype index, Page page);

    Appearance m_appearance;
    qreal m_width;
    Deliver m_deliver;
    bool m_planned = false;
    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
    qsizetype m_pages = 0;
    // Pages done before one above them.
    std::map<qsizetype, Page> m_early;
    qsizetype m_delivered = 0;
};
