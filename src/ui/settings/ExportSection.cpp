/*
 * Exports the library in two steps. A button calls prepare, which disables both buttons, sets a
 * busy cursor and builds the document with QtConcurrent. When the watcher finishes, finished
 * restores the buttons and cursor, then either shows the failure line or hands the document to the
 * SaveDialog. prepared is emitted in both cases, and only one export runs at a time.
 */
#include "ui/settings/ExportSection.h"

#include "base/Clock.h"
#include "ui/kit/AppearanceHook.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"
#include "ui/settings/SettingsSection.h"

#include <QApplication>
#include <QPushButton>
#include <QtConcurrent>

ExportSection::ExportSection(LibraryStore &store, SaveDialog &dialog, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_dialog(dialog)
    , m_clock(clock)
    , m_section(new SettingsSection(tr("Your Data")))
    , m_markdown(new QPushButton(tr("Export as Markdown…")))
    , m_json(new QPushButton(tr("Export as JSON…")))
    , m_failure(new TintedLabel(tr("Could not read the library to export it."),
                                Theme::font(Theme::TextStyle::Callout), Theme::Platform::red))
{
    // Symbols are drawn at 16 in the section's ink and scale; the hook draws them again on each
    // appearance change.
    const auto icon = [this](const char *symbol) {
        return QIcon(Symbols::pixmap(QString::fromLatin1(symbol), 16,
                                     Theme::ink2.resolve(m_section),
                                     m_section->devicePixelRatioF()));
    };
    AppearanceHook::follow(m_section, [this, icon] {
        m_markdown->setIcon(icon("doc.richtext"));
        m_json->setIcon(icon("curlybraces"));
    });
    m_section->addLeadingRow(m_markdown);
    m_section->addLeadingRow(m_json);
    m_section->addRow(m_failure);
    m_failure->setWordWrap(true);
    m_failure->hide();
    m_section->setFooter(
        tr("Everything you've kept, on this device: Markdown to read or bring into a notes app, "
           "JSON with every field. Passwords and codes are never exported; pictures come as the "
           "text read from them."));
    connect(m_markdown, &QPushButton::clicked, this,
            [this] { prepare(ExportFile::Format::Markdown); });
    connect(m_json, &QPushButton::clicked, this, [this] { prepare(ExportFile::Format::Json); });
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &ExportSection::finished);
}

void ExportSection::prepare(ExportFile::Format format)
{
    // A press while an export runs is ignored, so the override cursor is set once and restored
    // once.
    if (isPreparing())
        return;
    m_failure->hide();
    setBusy(true);
    // The task reads the store on another thread, so the store must stay valid until the watcher
    // finishes.
    LibraryStore &store = m_store;
    // The time is read here on the main thread and passed in, so the document carries the moment
    // of the press.
    const QDateTime now = m_clock.now();
    m_watcher.setFuture(
        QtConcurrent::run([&store, format, now] { return ExportFile::build(format, store, now); }));
}

void ExportSection::finished()
{
    setBusy(false);
    const std::optional<SaveDialog::Document> document = m_watcher.result();
    // No document means the build failed.
    if (!document) {
        m_failure->show();
        emit prepared();
        return;
    }
    // The dialog writes the file and tells a failed write itself; nothing is shown here.
    m_dialog.save(*document, [] {});
    emit prepared();
}

void ExportSection::setBusy(bool busy)
{
    m_markdown->setEnabled(!busy);
    m_json->setEnabled(!busy);
    // Each set pushes a cursor onto Qt's override stack and each restore pops one, so set and
    // restore must come in pairs.
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

#include "moc_ExportSection.cpp"
