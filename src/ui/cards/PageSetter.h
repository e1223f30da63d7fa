#pragma once

#include <QFuture>
#include <QObject>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTextDocument;

// Sets a long text into pages on the shared pool, each laid out whole at one width, and hands
// them in order to the thread that made the setter: however long the text, that thread only
// draws it. A few pages are set at a time, what each holds gathered when its setting starts,
// so that a dropped setter leaves no work behind.
class PageSetter : public QObject
{
    Q_OBJECT

public:
    using Page = std::shared_ptr<QTextDocument>;
    using Deliver = std::function<void(Page)>;
    // Fills an empty page in one edit; runs on any thread. False when the setting was
    // cancelled on the way.
    using Fill = std::function<bool(QTextDocument &page, const std::atomic_bool &cancelled)>;
    // What the next page is set from; no fill once every page is gathered.
    struct Gathered
    {
        Fill fill;
        // The page is the text's last.
        bool last = false;
    };
    // Runs on a worker, one call at a time.
    using Gather = std::function<Gathered()>;

    PageSetter(qreal width, Deliver deliver, QObject *parent = nullptr);
    // Pages still being set are dropped.
    ~PageSetter() override;

    // Sets one page on the calling thread, where it stays.
    static Page setHere(qreal width, const Fill &fill);

    // Starts setting; runs once.
    void start(Gather gather);
    bool isDone() const { return m_pages && m_delivered == *m_pages; }
    qreal width() const { return m_width; }

signals:
    // The first page is in.
    void started();
    // The last page is in.
    void done();

private:
    // A page as a worker hands it back: its place, and the number of pages once the last is
    // gathered. A worker that finds nothing left to gather has no place.
    struct SetPage
    {
        qsizetype index = -1;
        Page page;
        std::optional<qsizetype> pages;
    };
    class Gatherer;

    // On a worker thread: gathers the next page, then sets it.
    static SetPage setNext(const std::shared_ptr<Gatherer> &gatherer, qreal width, QThread *thread,
                           std::shared_ptr<std::atomic_bool> cancelled);
    static QTextDocument *set(qreal width, const Fill &fill, const std::atomic_bool &cancelled);
    template<typename T, typename Then> void whenDone(QFuture<T> future, Then then);
    // Starts setting pages until as many are under way as may be.
    void setMore();
    void arrive(SetPage set);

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
