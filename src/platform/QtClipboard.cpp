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
    return m_reader ? m_reader->read(choose) : std::nullopt;
}

void QtClipboard::write(const ClipboardContent &content)
{
    auto *mime = new QMimeData;
    for (const ClipboardContent::Format &format : content.formats())
        mime->setData(format.name, format.data);
    m_clipboard->setMimeData(mime, QClipboard::Clipboard);
}
