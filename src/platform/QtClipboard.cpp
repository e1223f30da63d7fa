#include "platform/QtClipboard.h"

#include "platform/X11Connection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QtClipboard::QtClipboard(QObject *parent)
    : Clipboard(parent)
    , m_clipboard(QGuiApplication::clipboard())
{
    const std::optional<X11Connection> application = X11Connection::ofApplication();
    m_reader = X11ClipboardReader::open(application ? application->raw() : nullptr);
    if (m_reader)
        connect(m_reader.get(), &X11ClipboardReader::changed, this, &Clipboard::changed);
}

std::optional<ClipboardSnapshot> QtClipboard::read(const FormatChooser &choose)
{
    if (!m_reader)
        return std::nullopt;
    if (m_clipboard->ownsClipboard() && !m_written.data(ClipboardFormats::selfMarker))
        return ownSnapshot(choose);
    return m_reader->read(choose);
}

ClipboardSnapshot QtClipboard::ownSnapshot(const FormatChooser &choose) const
{
    // Each write of ours is a change of owner, which tells the copies apart.
    ClipboardSnapshot snapshot{.formats = m_written.names(), .stamp = {.change = changeCount()}};
    for (const QString &format : choose(snapshot.formats)) {
        if (const std::optional<QByteArray> data = m_written.data(format))
            snapshot.data.insert(format, *data);
    }
    return snapshot;
}

namespace {

QMimeData *mimeDataOf(const ClipboardContent &content)
{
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
    if (!m_clipboard->ownsClipboard())
        return false;
    m_clipboard->setMimeData(mimeDataOf(m_written), QClipboard::Selection);
    return m_clipboard->ownsSelection();
}

#include "moc_QtClipboard.cpp"
