#include "ui/cards/PageSetter.h"

#include "ui/cards/PageHandover.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QtConcurrent>

#include <mutex>

namespace {

// A page is deleted on the thread it lives on.
void dropSetPage(QTextDocument *page)
{
    if (page->thread() == QThread::currentThread())
        delete page;
    else
        page->deleteLater();
}

PageSetter::Page ownedPage(QTextDocument *page)
{
    return page ? PageSetter::Page(page, dropSetPage) : PageSetter::Page();
}

} // namespace

// Hands out the pages' fills in order, one at a time, and counts them.
class PageSetter::Gatherer
{
public:
    explicit Gatherer(Gather gather)
        : m_gather(std::move(gather))
    {}

    // The next page's place and fill; no place when every page is gathered. The number of
    // pages once the last is gathered.
    std::tuple<qsizetype, Fill, std::optional<qsizetype>> next()
    {
        const std::lock_guard lock(m_mutex);
        if (m_ended)
            return {-1, {}, std::optional(m_pages)};
        Gathered gathered = m_gather();
        if (!gathered.fill) {
            m_ended = true;
            return {-1, {}, std::optional(m_pages)};
        }
        m_ended = gathered.last;
        const qsizetype index = m_pages++;
        return {index, std::move(gathered.fill), m_ended ? std::optional(m_pages) : std::nullopt};
    }

private:
    std::mutex m_mutex;
    Gather m_gather;
    bool m_ended = false;
    qsizetype m_pages = 0;
};

PageSetter::PageSetter(qreal width, Deliver deliver, QObject *parent)
    : QObject(parent)
    , m_width(width)
    , m_deliver(std::move(deliver))
{}

PageSetter::~PageSetter()
{
    m_cancelled->store(true);
}

void PageSetter::start(Gather gather)
{
    m_gatherer = std::make_shared<Gatherer>(std::move(gather));
    setMore();
}

// A watcher, unlike a continuation with a context, stops safely when the setter goes while
// the work is still running.
template<typename T, typename Then> void PageSetter::whenDone(QFuture<T> future, Then then)
{
    auto *watcher = new QFutureWatcher<T>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        then(watcher->result());
    });
    watcher->setFuture(std::move(future));
}

void PageSetter::setMore()
{
    // One thread of the shared pool is always left to the program's other tasks, and pages
    // done early wait for those above them without more being started.
    const int most = std::max(1, QThreadPool::globalInstance()->maxThreadCount() - 1);
    while (!m_pages && m_underWay < most) {
        ++m_underWay;
        // Below the pool's other work: a long text never holds up the program's other tasks
        // for long.
        whenDone(QtConcurrent::task(&PageSetter::setNext)
                     .withArguments(m_gatherer, m_width, thread(), m_cancelled)
                     .withPriority(-1)
                     .spawn(),
                 [this](SetPage set) { arrive(std::move(set)); });
    }
}

PageSetter::SetPage PageSetter::setNext(const std::shared_ptr<Gatherer> &gatherer, qreal width,
                                        QThread *thread,
                                        std::shared_ptr<std::atomic_bool> cancelled)
{
    if (cancelled->load())
        return {};
    const auto [index, fill, pages] = gatherer->next();
    if (index < 0)
        return {.pages = pages};
    QTextDocument *page = set(width, fill, *cancelled);
    if (page) {
        // The layout's timers that the setting started fire here, so none is carried to the
        // showing thread: Qt would post their re-registration there, and lose it with a page
        // dropped first.
        QCoreApplication::processEvents();
        PageHandover::toThread(*page, thread);
    }
    return {.index = index, .page = ownedPage(page), .pages = pages};
}

PageSetter::Page PageSetter::setHere(qreal width, const Fill &fill)
{
    const std::atomic_bool going(false);
    return ownedPage(set(width, fill, going));
}

QTextDocument *PageSetter::set(qreal width, const Fill &fill, const std::atomic_bool &cancelled)
{
    auto page = std::make_unique<QTextDocument>();
    page->setDocumentMargin(0);
    page->setUndoRedoEnabled(false);
    page->setTextWidth(width);
    // One edit: the page is laid out once, at its end, with no timer for lazy layout.
    QTextCursor edit(page.get());
    edit.beginEditBlock();
    const bool filled = fill(*page, cancelled);
    edit.endEditBlock();
    if (!filled || cancelled.load())
        return nullptr;
    // Asking the size lays out what the edit left to lay out later.
    page->documentLayout()->documentSize();
    return page.release();
}

void PageSetter::arrive(SetPage set)
{
    if (set.pages)
        m_pages = set.pages;
    if (set.index < 0)
        --m_underWay;
    else
        m_early.emplace(set.index, std::move(set.page));
    for (auto next = m_early.find(m_delivered); next != m_early.end();
         next = m_early.find(m_delivered)) {
        Page ready = std::move(next->second);
        m_early.erase(next);
        --m_underWay;
        if (ready)
            m_deliver(std::move(ready));
        if (m_delivered++ == 0)
            emit started();
    }
    if (isDone() && !std::exchange(m_doneSent, true))
        emit done();
    setMore();
}

#include "moc_PageSetter.cpp"
