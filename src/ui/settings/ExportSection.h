#pragma once

#include "ui/settings/model/ExportFile.h"

#include <QFutureWatcher>
#include <QWidget>

#include <optional>

class Clock;
class TintedLabel;
class LibraryStore;
class QPushButton;
class SaveDialog;
class SettingsSection;

// "Your Data": the library saved as Markdown or JSON. The document is read and built off
// the main thread, both buttons waiting, then handed to the save dialog.
class ExportSection : public QObject
{
    Q_OBJECT

public:
    ExportSection(LibraryStore &store, SaveDialog &dialog, Clock &clock, QObject *parent = nullptr);

    SettingsSection *section() const { return m_section; }
    QPushButton *markdownButton() const { return m_markdown; }
    QPushButton *jsonButton() const { return m_json; }
    TintedLabel *failure() const { return m_failure; }
    bool isPreparing() const { return m_watcher.isRunning(); }

    void prepare(ExportFile::Format format);

signals:
    // The document went to the dialog, or the preparation failed.
    void prepared();

private:
    void finished();
    void setBusy(bool busy);

    LibraryStore &m_store;
    SaveDialog &m_dialog;
    Clock &m_clock;
    SettingsSection *m_section;
    QPushButton *m_markdown;
    QPushButton *m_json;
    TintedLabel *m_failure;
    QFutureWatcher<std::optional<SaveDialog::Document>> m_watcher;
};
