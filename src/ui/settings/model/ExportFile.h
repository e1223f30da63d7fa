#pragma once

#include "platform/SaveDialog.h"

#include <QDateTime>

#include <optional>

class LibraryStore;

// The library as a document to save: every clip that is neither deleted nor secret, newest
// first, named by the day in UTC. Safe on any thread: the store serialises its reads.
namespace ExportFile {

enum class Format { Markdown, Json };

// "Quillmoor 2026-12-10.md" and ".json".
QString fileName(Format format, const QDateTime &now);
// Markdown as this system registers it, else plain text.
QString markdownType();
// None when the library cannot be read; the failure is logged.
std::optional<SaveDialog::Document> build(Format format, LibraryStore &store, const QDateTime &now);

} // namespace ExportFile
