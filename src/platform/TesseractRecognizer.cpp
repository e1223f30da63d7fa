#include "platform/TesseractRecognizer.h"

#include <QDebug>
#include <QImage>
#include <QMutexLocker>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <malloc.h>
#include <omp.h>
#include <tesseract/baseapi.h>

namespace {

// Screenshots carry no resolution of their own; this is the desktop's.
constexpr int screenResolution = 96;

QString joinedLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TesseractRecognizer::TesseractRecognizer(QString languages, Clock &clock)
    : m_languages(std::move(languages))
    , m_clock(clock)
{
    m_pool.setMaxThreadCount(maximumEngines);
}

TesseractRecognizer::~TesseractRecognizer()
{
    m_pool.waitForDone();
}

QFuture<QString> TesseractRecognizer::recognize(const QString &imagePath)
{
    return QtConcurrent::run(&m_pool, [this, imagePath] { return recognizeNow(imagePath); });
}

int TesseractRecognizer::enginesAlive() const
{
    QMutexLocker lock(&m_mutex);
    return m_enginesAlive;
}

QString TesseractRecognizer::recognizeNow(const QString &imagePath)
{
    const QImage image(imagePath);
    if (image.isNull())
        return {};
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);

    // Tesseract spreads its work over OpenMP teams whose threads spin while they wait.
    // Beside our own threads and other busy processes that made recognition some fifty
    // times slower, so its parallel regions run on the job's own thread.
    omp_set_max_active_levels(0);
    Engine engine = takeEngine();
    if (!engine)
        return {};
    engine->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    engine->SetSourceResolution(screenResolution);
    const std::unique_ptr<char[]> text(engine->GetUTF8Text());
    engine->Clear();
    giveBack(std::move(engine));
    return text ? joinedLines(QString::fromUtf8(text.get())) : QString();
}

// The pool alone does not bound the engines: waiting on a future that has not started
// runs its job on the waiting thread. So a job waits here while every engine is busy.
TesseractRecognizer::Engine TesseractRecognizer::takeEngine()
{
    {
        QMutexLocker lock(&m_mutex);
        while (m_idleEngines.empty() && m_enginesAlive == maximumEngines)
            m_engineReturned.wait(&m_mutex);
        if (!m_idleEngines.empty()) {
            Engine engine = std::move(m_idleEngines.back().engine);
            m_idleEngines.pop_back();
            return engine;
        }
        ++m_enginesAlive;
    }
    Engine engine = startEngine();
    if (!engine) {
        QMutexLocker lock(&m_mutex);
        --m_enginesAlive;
        m_engineReturned.wakeOne();
    }
    return engine;
}

void TesseractRecognizer::giveBack(Engine engine)
{
    {
        QMutexLocker lock(&m_mutex);
        m_idleEngines.push_back({std::move(engine), m_clock.monotonic()});
        m_engineReturned.wakeOne();
    }
    // The clock's waits run on an event loop; the job's thread has none.
    QMetaObject::invokeMethod(
        &m_home, [this] { scheduleRelease(); }, Qt::QueuedConnection);
}

// One wait at a time, due when the engine idle longest reaches the limit.
void TesseractRecognizer::scheduleRelease()
{
    if (m_releaseWait)
        return;
    std::chrono::steady_clock::time_point oldest;
    {
        QMutexLocker lock(&m_mutex);
        if (m_idleEngines.empty())
            return;
        oldest = m_idleEngines.front().since;
    }
    const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(oldest + idleLimit -
                                                                           m_clock.monotonic());
    m_releaseWait = m_clock.after(std::max(due, std::chrono::milliseconds(0)), [this] {
        m_releaseWait.reset();
        releaseIdleEngines();
        scheduleRelease();
    });
}

void TesseractRecognizer::releaseIdleEngines()
{
    std::vector<Engine> expired;
    {
        QMutexLocker lock(&m_mutex);
        const auto now = m_clock.monotonic();
        // Engines go back at the end of the list, so the idle longest come first.
        auto kept = m_idleEngines.begin();
        while (kept != m_idleEngines.end() && now - kept->since >= idleLimit)
            expired.push_back(std::move((kept++)->engine));
        m_idleEngines.erase(m_idleEngines.begin(), kept);
        m_enginesAlive -= int(expired.size());
        m_engineReturned.wakeAll();
    }
    if (expired.empty())
        return;
    expired.clear();
    // Tesseract's model tables are many small blocks that the allocator keeps otherwise.
    malloc_trim(0);
}

TesseractRecognizer::Engine TesseractRecognizer::startEngine() const
{
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    if (engine->Init(nullptr, m_languages.toUtf8().constData()) != 0) {
        qWarning("Text recognition: Tesseract could not load the languages %s",
                 qUtf8Printable(m_languages));
        return {};
    }
    // Reads several lines as one block. The automatic layout analysis split the last
    // character of Chinese lines off into a block of its own and misread it.
    engine->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    // Without it Chinese characters come out separated by spaces.
    engine->SetVariable("preserve_interword_spaces", "1");
    return engine;
}
