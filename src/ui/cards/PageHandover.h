#pragma once

class QTextDocument;
class QThread;

// Hands a page set and laid out on a worker thread to the thread that shows it. Each of the
// page's line layouts keeps the font engines it shaped with, and those stand on the worker's
// font data, which goes when the pool ends the thread: the layouts let go of them first, so
// the showing thread shapes again with its own.
class PageHandover
{
public:
    // Runs on the thread the page lives on.
    static void toThread(QTextDocument &page, QThread *thread);
};
