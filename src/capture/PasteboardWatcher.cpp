#include "capture/PasteboardWatcher.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QUrl>

namespace {

const QByteArray markerValue = QByteArrayLiteral("1");

std::optional<QByteArray> pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

void addMarkers(ClipboardContent &content, bool secret)
{
    content.add(PasteboardWatcher::selfMarker, markerValue);
    // Other clipboard tools leave copies marked so out of their histories.
    if (secret)
        content.add(ClipboardFormats::passwordManagerHint, ClipboardFormats::passwordManagerSecret);
}

} // namespace

PasteboardWatcher::PasteboardWatcher(Clipboard &clipboard, std::chrono::milliseconds interval,
                                     FrontmostApp frontmostApp, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clipboard(clipboard)
    , m_frontmostApp(std::move(frontmostApp))
    , m_clock(clock)
    , m_lastChangeCount(clipboard.changeCount())
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &PasteboardWatcher::poll);
}

void PasteboardWatcher::setShouldIgnore(ShouldIgnore shouldIgnore)
{
    m_shouldIgnore = std::move(shouldIgnore);
}

void PasteboardWatcher::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&m_clipboard, &Clipboard::changed, this, &PasteboardWatcher::poll);
    m_timer.start();
}

void PasteboardWatcher::stop()
{
    if (!m_started)
        return;
    m_started = false;
    m_timer.stop();
    disconnect(&m_clipboard, &Clipboard::changed, this, &PasteboardWatcher::poll);
    emit finished();
}

void PasteboardWatcher::poll()
{
    const qint64 changeCount = m_clipboard.changeCount();
    if (changeCount == m_lastChangeCount)
        return;
    m_lastChangeCount = changeCount;
    if (accessBehavior() == ClipboardAccess::AlwaysDeny)
        return;
    std::optional<CopyEvent> event = read();
    if (event && m_started)
        emit copied(*event);
}

std::optional<CopyEvent> PasteboardWatcher::read() const
{
    const std::optional<QString> sourceApp = m_frontmostApp();
    if (m_shouldIgnore(sourceApp))
        return std::nullopt;

    QStringList types = m_clipboard.formats();
    if (types.contains(selfMarker))
        return std::nullopt;
    // The hint counts as a concealed type only when it says the copy is a secret.
    if (types.contains(ClipboardFormats::passwordManagerHint) &&
        m_clipboard.data(ClipboardFormats::passwordManagerHint) !=
            ClipboardFormats::passwordManagerSecret) {
        types.removeAll(ClipboardFormats::passwordManagerHint);
    }

    CopyEvent event = eventWith(types, sourceApp);
    const std::optional<QByteArray> sourceURL = m_clipboard.data(chromiumSourceURL);

    if (std::optional<QStringList> paths = filePaths()) {
        event.files = std::move(*paths);
        return event;
    }
    if (sourceURL)
        event.sourceURL = QString::fromUtf8(*sourceURL);

    const std::optional<QString> text = m_clipboard.text();
    if (!text)
        return imageEvent(std::move(event));
    event.text = *text;
    event.rich = RichText::make(m_clipboard.data(ClipboardFormats::rtf),
                                m_clipboard.data(ClipboardFormats::html));
    return event;
}

CopyEvent PasteboardWatcher::eventWith(const QStringList &types,
                                       const std::optional<QString> &sourceApp) const
{
    return CopyEvent{.pasteboardTypes = types, .sourceApp = sourceApp, .at = m_clock.now()};
}

// Only file URLs make a file copy; a list of web addresses is read as text.
std::optional<QStringList> PasteboardWatcher::filePaths() const
{
    const std::optional<QByteArray> uriList = m_clipboard.data(ClipboardFormats::uriList);
    if (!uriList)
        return std::nullopt;
    QStringList paths;
    for (const QByteArray &line : uriList->split('\n')) {
        const QByteArray uri = line.trimmed();
        if (uri.isEmpty() || uri.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(uri);
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        return std::nullopt;
    return paths;
}

std::optional<CopyEvent> PasteboardWatcher::imageEvent(CopyEvent event) const
{
    QString format;
    if (event.pasteboardTypes.contains(ClipboardFormats::png)) {
        format = ClipboardFormats::png;
    } else {
        for (const QString &type : std::as_const(event.pasteboardTypes)) {
            if (type.startsWith(QLatin1String("image/"))) {
                format = type;
                break;
            }
        }
    }
    if (format.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bytes = m_clipboard.data(format);
    if (!bytes)
        return std::nullopt;
    const QImage image = QImage::fromData(*bytes);
    if (image.isNull())
        return std::nullopt;
    // A PNG as offered is kept byte for byte; other formats are converted.
    const std::optional<QByteArray> png = format == ClipboardFormats::png ? bytes : pngOf(image);
    if (!png || png->size() > maxImageBytes)
        return std::nullopt;
    event.image = *png;
    event.imageSize = ImageSize{image.width(), image.height()};
    return event;
}

void PasteboardWatcher::write(Clipboard &clipboard, const QString &text,
                              const std::optional<RichText> &rich, bool secret)
{
    ClipboardContent content;
    if (rich && rich->html())
        content.add(ClipboardFormats::html, *rich->html());
    if (rich && rich->rtf())
        content.add(ClipboardFormats::rtf, *rich->rtf());
    content.add(ClipboardFormats::plainText, text.toUtf8());
    addMarkers(content, secret);
    clipboard.write(content);
}

void PasteboardWatcher::writeImage(Clipboard &clipboard, const QString &path, bool secret)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull())
        return;
    const std::optional<QByteArray> png = format == "png" ? bytes : pngOf(image);
    if (!png)
        return;
    ClipboardContent content;
    content.add(ClipboardFormats::png, *png);
    addMarkers(content, secret);
    clipboard.write(content);
}

void PasteboardWatcher::writeFiles(Clipboard &clipboard, const QStringList &paths, bool secret)
{
    ClipboardContent content;
    if (!paths.isEmpty()) {
        QByteArray uriList;
        QByteArray gnomeFiles = QByteArrayLiteral("copy");
        for (const QString &path : paths) {
            const QByteArray url = QUrl::fromLocalFile(path).toEncoded();
            uriList += url + "\r\n";
            gnomeFiles += '\n' + url;
        }
        content.add(ClipboardFormats::uriList, uriList);
        content.add(ClipboardFormats::gnomeCopiedFiles, gnomeFiles);
    }
    addMarkers(content, secret);
    clipboard.write(content);
}
