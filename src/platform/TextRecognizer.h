#pragma once

#include <QFuture>
#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <QWaitCondition>

#include <memory>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

// Reads the text drawn in a picture.
class TextRecognizer
{
public:
    virtual ~TextRecognizer() = default;

    // The picture's lines joined with "\n" and trimmed at both ends; empty when nothing
    // is recognised or the file cannot be read as a picture. Finishes off the calling
    // thread.
    virtual QFuture<QString> recognize(const QString &imagePath) = 0;
};

// Tesseract on a thread pool of its own. An engine costs about 150 MB and up to 0.7 s to
// start, so engines are made when a job first needs one, kept for the next jobs, and
// never more than maximumEngines of them live at once.
class TesseractRecognizer final : public TextRecognizer
{
public:
    static constexpr int maximumEngines = 2;
    // Simplified Chinese first: in the other order Chinese came out as Latin garbage,
    // and adding traditional Chinese turned simplified forms into traditional ones.
    static constexpr const char *defaultLanguages = "chi_sim+eng";

    explicit TesseractRecognizer(QString languages = QString::fromLatin1(defaultLanguages));
    // Waits for the jobs still running.
    ~TesseractRecognizer() override;

    QFuture<QString> recognize(const QString &imagePath) override;

    // How many engines are alive. Each one is kept and reused until the recognizer goes,
    // so this never exceeds maximumEngines.
    int enginesAlive() const;

private:
    using Engine = std::unique_ptr<tesseract::TessBaseAPI>;

    QString recognizeNow(const QString &imagePath);
    Engine takeEngine();
    void giveBack(Engine engine);
    Engine startEngine() const;

    const QString m_languages;
    mutable QMutex m_mutex;
    std::vector<Engine> m_idleEngines;
    int m_enginesAlive = 0;
    QWaitCondition m_engineReturned;
    QThreadPool m_pool;
};
