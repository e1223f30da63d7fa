#pragma once

#include "clips/Clip.h"

#include <QWidget>

#include <memory>

class ClipInspector;
class DatabaseObservation;
class FilingRules;
class LibraryEdits;
class LibraryStore;
struct KitContext;

// The details form under an article: the inspector's details-only layout with editing, shown
// again whenever the stored clip changes.
class ReaderDetails : public QWidget
{
    Q_OBJECT

public:
    ReaderDetails(const KitContext &kit, LibraryStore &store, const LibraryEdits &edits,
                  FilingRules &rules, const Clip &clip, QWidget *parent = nullptr);
    ~ReaderDetails() override;

    ClipInspector *inspector() const { return m_inspector; }

private:
    void showClip(const Clip &clip);

    const LibraryEdits &m_edits;
    FilingRules &m_rules;
    ClipInspector *m_inspector;
    std::unique_ptr<DatabaseObservation> m_observation;
};
