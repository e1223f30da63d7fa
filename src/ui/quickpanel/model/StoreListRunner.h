#pragma once

#include "library/StoreReader.h"
#include "ui/quickpanel/model/QuickPanelModel.h"

#include <QObject>

class LibraryStore;

// Runs the panel's list reads on a store reader, one for the life of the panel: each run
// replaces the filter, and every result of the newest filter (again after each write to
// the library) goes to the newest run's callback on this object's thread.
class StoreListRunner : public QObject
{
    Q_OBJECT

public:
    explicit StoreListRunner(LibraryStore &store, QObject *parent = nullptr);

    void run(const LibraryFilter &filter, QuickPanelModel::Done done);
    QuickPanelModel::Runner runner();

private:
    StoreReader m_reader;
    QuickPanelModel::Done m_done;
};
