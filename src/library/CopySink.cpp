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
    , m_thread(QStringLiteral("copies"))
{}

CopySink::~CopySink()
{
    // Behind the copies already taken, so they are stored first.
    m_thread.stopAfterQueued();
}

void CopySink::take(const CopyEvent &event)
{
    qCDebug(Log::store, "copy taken for the library");
    // One thread and its queue keep the copies in the order they came.
    m_thread.post([this, event] {
        // The sink waits for this thread before it goes, so it is still here.
        if (const std::optional<Clip> clip = m_work(event))
            QMetaObject::invokeMethod(this, [this, clip = *clip] { emit stored(clip); });
        if (event.text.size() >= largeCopy)
            LargeBlocks::giveBackFreed();
    });
}

void CopySink::run(std::function<void()> job)
{
    m_thread.post(std::move(job));
}

#include "moc_CopySink.cpp"
