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
    return m_reader->read(choose, [this](const FormatChooser &chosen) { return ownCopy(chosen); });
}

// What Qt holds for a window of ours: a write of ours, or a copy in one of our text fields.
std::optional<ClipboardSnapshot> QtClipboard::ownCopy(const FormatChooser &choose) const
{
    const QMimeData *mime = m_clipboard->mimeData(QClipboard::Clipboard);
    if (!mime)
        return std::nullopt;
    ClipboardSnapshot snapshot{.formats = mime->formats()};
    if (snapshot.formats.contains(ClipboardFormats::selfMarker))
        return std::nullopt;
    for (const QString &format : choose(snapshot.formats))
        snapshot.data.insert(format, mime->data(format));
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
