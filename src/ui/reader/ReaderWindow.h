#pragma once

#include "clips/Clip.h"
#include "ui/reader/ReaderEnvironment.h"

#include <QMainWindow>

class ArticleReader;
class LibraryEdits;
class LibraryStore;
class QAction;

// The window of one saved link: the reader with a fixed toolbar to mark it read and, for a
// web address, to open it in the browser.
class ReaderWindow : public QMainWindow
{
    Q_OBJECT

public:
    ReaderWindow(LibraryStore &store, const LibraryEdits &edits, const Clip &clip,
                 ReaderEnvironment environment, QWidget *parent = nullptr);

    ArticleReader *reader() const { return m_reader; }
    QAction *readAction() const { return m_read; }
    QAction *browserAction() const { return m_browser; }

private:
    void refresh();

    ArticleReader *m_reader;
    QAction *m_read;
    QAction *m_browser;
};
