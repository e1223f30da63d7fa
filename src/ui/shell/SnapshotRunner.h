#pragma once

#include "base/Clock.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QSettings;
class QWidget;
class QuickPanelHost;

// An unattended picture run: waits for the library window, then writes PNG pictures of
// the visible windows, of each gallery screen, of the tray panel and, with the quick
// panel open, of the windows again, then quits. A picture that cannot be written is
// logged and the run ends with status 1, so that an empty folder never passes for success;
// so does a run without the library window's picture or the quick panel's.
class SnapshotRunner : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pollInterval{500};
    static constexpr int polls = 16;
    static constexpr std::chrono::milliseconds settleTime{1500};
    static constexpr std::chrono::milliseconds pictureTime{1000};
    static constexpr qreal pixelRatio = 2;
    static inline const QString libraryTitle = QStringLiteral("Quillmoor");
    static inline const QString windowSizeKey = QStringLiteral("snapshotWindow");
    static inline const QString quickQueryKey = QStringLiteral("debugQuickQuery");

    using Maker = std::function<QWidget *()>;
    using Gallery = QList<std::pair<QString, Maker>>;
    using Exit = std::function<void(int status)>;

    SnapshotRunner(QString folder, QSettings &settings, QuickPanelHost &quickPanel, Maker menu,
                   Gallery gallery, Clock &clock, Exit exit, QObject *parent = nullptr);
    ~SnapshotRunner() override;

    // Starts the run; returns at once.
    void run();

    // "1280x800": the two numbers of a text split at the letter x, unreadable pieces
    // dropped; none unless exactly two remain.
    static std::optional<QSize> windowSize(const QString &text);
    // A window's title with spaces and slashes as hyphens, or "window" and its index.
    static QString label(const QString &title, int index);

private:
    void poll(int count);
    void picturesOfLibrary();
    void galleryPicture(qsizetype index);
    void drawn(const QString &name, QWidget *view, const std::function<void()> &next);
    void quickPanelPictures();
    bool capture(const QString &name);
    // The run fails unless the picture of the window with the title is among those written.
    void owe(const QString &name, const QString &title);
    bool save(const QImage &image, const QString &name);
    void finish();

    QString m_folder;
    QSettings &m_settings;
    QuickPanelHost &m_quickPanel;
    Maker m_menu;
    Gallery m_gallery;
    Clock &m_clock;
    Exit m_exit;
    std::unique_ptr<Clock::Wait> m_wait;
    bool m_failed = false;
    QStringList m_owed;
};
