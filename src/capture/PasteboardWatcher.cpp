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

PasteboardWatcher::PasteboardWatcher(Clipboard &clipboard, FrontmostApp frontmostApp, Clock &clock,
                                     QObject *parent)
    : QObject(parent)
    , m_clipboard(clipboard)
    , m_frontmostApp(std::move(frontmostApp))
    , m_clock(clock)
    , m_lastChangeCount(clipboard.changeCount())
{}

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
}

void PasteboardWatcher::stop()
{
    if (!m_started)
        return;
    m_started = false;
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
    std::optional<QString> sourceApp;
    const std::optional<ClipboardSnapshot> content = readUnlessIgnored(sourceApp);
    if (!content || content->stamp == m_lastStamp)
        return;
    m_lastStamp = content->stamp;
    std::optional<CopyEvent> event = eventFrom(*content, sourceApp);
    if (event && m_started)
        emit copied(*event);
}

std::optional<CopyEvent> PasteboardWatcher::read()
{
    std::optional<QString> sourceApp;
    const std::optional<ClipboardSnapshot> content = readUnlessIgnored(sourceApp);
    return content ? eventFrom(*content, sourceApp) : std::nullopt;
}

std::optional<ClipboardSnapshot>
PasteboardWatcher::readUnlessIgnored(std::optional<QString> &sourceApp)
{
    sourceApp = m_frontmostApp();
    if (m_shouldIgnore(sourceApp))
        return std::nullopt;
    return m_clipboard.read(&PasteboardWatcher::wantedFormats);
}

QStringList PasteboardWatcher::wantedFormats(const QStringList &types)
{
    if (types.contains(selfMarker))
        return {};
    using namespace ClipboardFormats;
    QStringList wanted;
    for (const QString &format :
         {passwordManagerHint, chromiumSourceURL, uriList, plainText, rtf, html}) {
        if (types.contains(format))
            wanted.append(format);
    }
    // The picture is read only when there is no text, which wins over it.
    if (!types.contains(plainText)) {
        if (const std::optional<QString> image = imageFormat(types))
            wanted.append(*image);
    }
    return wanted;
}

std::optional<QString> PasteboardWatcher::imageFormat(const QStringList &types)
{
    if (types.contains(ClipboardFormats::png))
        return ClipboardFormats::png;
    for (const QString &type : types) {
        if (type.startsWith(QLatin1String("image/")))
            return type;
    }
    return std::nullopt;
}

std::optional<CopyEvent> PasteboardWatcher::eventFrom(const ClipboardSnapshot &content,
                                                      const std::optional<QString> &sourceApp) const
{
    QStringList types = content.formats;
    if (types.contains(selfMarker))
        return std::nullopt;
    // The hint counts as a concealed type only when it says the copy is a secret.
    if (types.contains(ClipboardFormats::passwordManagerHint) &&
        content.value(ClipboardFormats::passwordManagerHint) !=
            ClipboardFormats::passwordManagerSecret) {
        types.removeAll(ClipboardFormats::passwordManagerHint);
    }

    CopyEvent event{.pasteboardTypes = types, .sourceApp = sourceApp, .at = m_clock.now()};
    if (std::optional<QStringList> paths = filePaths(content)) {
        event.files = std::move(*paths);
        return event;
    }
    if (const std::optional<QByteArray> sourceURL = content.value(chromiumSourceURL))
        event.sourceURL = QString::fromUtf8(*sourceURL);

    const std::optional<QByteArray> text = content.value(ClipboardFormats::plainText);
    if (!text)
        return imageEvent(std::move(event), content);
    event.text = QString::fromUtf8(*text);
    event.rich =
        RichText::make(content.value(ClipboardFormats::rtf), content.value(ClipboardFormats::html));
    return event;
}

// Only file URLs make a file copy; a list of web addresses is read as text.
std::optional<QStringList> PasteboardWatcher::filePaths(const ClipboardSnapshot &content)
{
    const std::optional<QByteArray> uriList = content.value(ClipboardFormats::uriList);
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

std::optional<CopyEvent> PasteboardWatcher::imageEvent(CopyEvent event,
                                                       const ClipboardSnapshot &content)
{
    const std::optional<QString> format = imageFormat(event.pasteboardTypes);
    const std::optional<QByteArray> bytes = format ? content.value(*format) : std::nullopt;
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

bool PasteboardWatcher::writeImage(Clipboard &clipboard, const QString &path, bool secret)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    const std::optional<QByteArray> png = format == "png" ? bytes : pngOf(image);
    if (!png)
        return false;
    ClipboardContent content;
    content.add(ClipboardFormats::png, *png);
    addMarkers(content, secret);
    clipboard.write(content);
    return true;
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

#include "moc_PasteboardWatcher.cpp"
