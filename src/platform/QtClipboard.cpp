/*
 * Connects the application's Clipboard to Qt. Writes go through QClipboard, while reads and change
 * notices come from an X11ClipboardReader on a worker thread when one can be opened. Without a
 * reader, read still answers, with no content.
 */
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <utility>

QtClipboard::QtClipboard(QObject *parent)
    : Clipboard(parent)
    , m_clipboard(QGuiApplication::clipboard())
{
    std::unique_ptr<X11ClipboardReader> reader = X11ClipboardReader::open();
    // Without a reader, changed is never emitted from here.
    if (!reader)
        return;
    m_reader = std::make_unique<WorkerThread<X11ClipboardReader>>(QStringLiteral("clipboard"),
                                                                  std::move(reader));
    X11ClipboardReader *worker = m_reader->worker();
    connect(worker, &X11ClipboardReader::changed, this, [this](qint64 change) {
        m_changeCount = change;
        emit changed(change);
    });
    connect(worker, &X11ClipboardReader::readDone, this, &Clipboard::readDone);
    // begin runs on the worker's thread, after the connections are made.
    m_reader->post([worker] { worker->begin(); });
}

void QtClipboard::read(qint64 change, const FormatChooser &choose)
{
    if (!m_reader) {
        QMetaObject::invokeMethod(
            this, [this, change] { emit readDone(change, std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    m_reader->worker()->read(change, choose);
}

namespace {

QMimeData *mimeDataOf(const ClipboardContent &content)
{
    // A new QMimeData is built on each call, since QClipboard takes ownership of what it is given.
    auto *mime = new QMimeData;
    for (const ClipboardContent::Format &format : content.formats())
        mime->setData(format.name, format.data);
    return mime;
}

} // namespace

void QtClipboard::write(const ClipboardContent &content)
{
    m_written = content;
    m_clipboard->setMimeData(mimeDataOf(content), QClipboard::Clipboard);
}

bool QtClipboard::offerAsPrimarySelection()
{
    // The selection is offered only while this application still owns the clipboard, and it
    // carries the last content written.
    if (!m_clipboard->ownsClipboard())
        return false;
    m_clipboard->setMimeData(mimeDataOf(m_written), QClipboard::Selection);
    return m_clipboard->ownsSelection();
}

#include "moc_QtClipboard.cpp"
