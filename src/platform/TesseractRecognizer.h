#pragma once

#include "base/Clock.h"
#include "platform/TextRecognizer.h"

#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <QWaitCondition>

#include <chrono>
#include <memory>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

// Tesseract on a thread pool of its own. An engine costs about 150 MB and up to 0.7 s to
// start, so engines are made when a job first needs one and kept for the next jobs, never
// more than maximumEngines at once. An engine left idle for idleLimit is freed and its heap
// handed back to the system; the next picture starts one again.
class TesseractRecognizer final : public TextRecognizer
{
public:
    static constexpr int maximumEngines = 2;
    static constexpr std::chrono::milliseconds idleLimit{60'000};
    // Simplified Chinese first: in the other order Chinese came out as Latin garbage,
    // and adding traditional Chinese turned simplified forms into traditional ones.
    static constexpr const char *defaultLanguages = "chi_sim+eng";

    // The idle engines are freed on the clock's waits, on the thread that makes the
    // recognizer.
    explicit TesseractRecognizer(QString languages = QString::fromLatin1(defaultLanguages),
                                 Clock &clock = SystemClock::shared());
    // Waits for the jobs still running.
    ~TesseractRecognizer() override;

    QFuture<QString> recognize(const QString &imagePath) override;

    // How many engines are alive, busy or idle; never more than maximumEngines.
    int enginesAlive() const;

private:
    using Engine = std::unique_ptr<tesseract::TessBaseAPI>;
    struct IdleEngine
    {
        Engine engine;
        std::chrono::steady_clock::time_point since;
    };

    QString recognizeNow(const QString &imagePath);
    Engine takeEngine();
    void giveBack(Engine engine);
    Engine startEngine() const;
    void scheduleRelease();
    void releaseIdleEngines();

    const QString m_languages;
    Clock &m_clock;
    mutable QMutex m_mutex;
    std::vector<IdleEngine> m_idleEngines;
    int m_enginesAlive = 0;
    QWaitCondition m_engineReturned;
    // Lives on the thread that made the recognizer, where the release waits run.
    QObject m_home;
    std::unique_ptr<Clock::Wait> m_releaseWait;
    QThreadPool m_pool;
};
