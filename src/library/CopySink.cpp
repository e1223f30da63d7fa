#include "library/CopySink.h"

#include "base/LargeBlocks.h"
#include "base/Log.h"

namespace {

// A copy this long leaves many freed blocks behind: indexing its words, telling its kind.
constexpr qsizetype largeCopy = 1'000'000;

} // namespace

CopySink::CopySink(Work work, QObject *parent)
    : QObject(parent)
    , m_work(std::move(work))
    , m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("copies"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

CopySink::~CopySink()
{
    // Queued behind the copies already taken, so they are stored first.
    QMetaObject::invokeMethod(
        m_worker, [this] { m_thread.quit(); }, Qt::QueuedConnection);
    m_thread.wait();
}

void CopySink::take(const CopyEvent &event)
{
    qCDebug(Log::store, "copy taken for the library");
    // One thread and its queue keep the copies in the order they came.
    QMetaObject::invokeMethod(
        m_worker,
        [this, event] {
            // The sink waits for this thread before it goes, so it is still here.
            if (const std::optional<Clip> clip = m_work(event))
                QMetaObject::invokeMethod(this, [this, clip = *clip] { emit stored(clip); });
            if (event.text.size() >= largeCopy)
                LargeBlocks::giveBackFreed();
        },
        Qt::QueuedConnection);
}

void CopySink::run(std::function<void()> job)
{
    QMetaObject::invokeMethod(m_worker, std::move(job), Qt::QueuedConnection);
}

#include "moc_CopySink.cpp"
