#include "platform/TextRecognizer.h"

#include <QDebug>
#include <QImage>
#include <QMutexLocker>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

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

TesseractRecognizer::TesseractRecognizer(QString languages)
    : m_languages(std::move(languages))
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
            Engine engine = std::move(m_idleEngines.back());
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
    QMutexLocker lock(&m_mutex);
    m_idleEngines.push_back(std::move(engine));
    m_engineReturned.wakeOne();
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
