/*
 * Turns clipboard changes into CopyEvents and writes clips back. Once start() connects the change
 * signal, take() drops stale change counts, denied access and ignored applications, records the
 * front application and a copy time under the change number, and asks the clipboard for the wanted
 * formats only. readDone() turns the snapshot into an event, on a worker thread when it is large,
 * and deliver() forgets the change and emits copied while still started. The static writers tag
 * what they write with selfMarker, and wantedFormats() and eventFrom() skip tagged contents, so
 * the application does not record its own pastes.
 */
#include "capture/PasteboardWatcher.h"

#include <QBuffer>
#include <QFile>
#include <QFutureWatcher>
#include <QImage>
#include <QImageReader>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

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

// Starting from the current change count means whatever was on the clipboard before the watcher
// existed is never taken.
PasteboardWatcher::PasteboardWatcher(Clipboard &clipboard, FrontmostApp frontmostApp, Clock &clock,
                                     QObject *parent)
    : QObject(parent)
    , m_clipboard(clipboard)
    , m_frontmostApp(std::move(frontmostApp))
    , m_clock(clock)
    , m_lastChangeCount(clipboard.changeCount())
{
    connect(&m_clipboard, &Clipboard::readDone, this, &PasteboardWatcher::readDone);
}

void PasteboardWatcher::setShouldIgnore(ShouldIgnore shouldIgnore)
{
    m_shouldIgnore = std::move(shouldIgnore);
}

void PasteboardWatcher::start()
{
    // start() and stop() are idempotent; stop() disconnects take and emits finished only when it
    // actually stops.
    if (m_started)
        return;
    m_started = true;
    connect(&m_clipboard, &Clipboard::changed, this, &PasteboardWatcher::take);
}

void PasteboardWatcher::stop()
{
    if (!m_started)
        return;
    m_started = false;
    disconnect(&m_clipboard, &Clipboard::changed, this, &PasteboardWatcher::take);
    emit finished();
}

// Nothing of a copy made while an ignored application is in front is read.
void PasteboardWatcher::take(qint64 change)
{
    // Equal or older counts are ignored, so each change is read once; the count is recorded before
    // the access and ignore checks, so a refused change is not reconsidered.
    if (change <= m_lastChangeCount)
        return;
    m_lastChangeCount = change;
    if (accessBehavior() == ClipboardAccess::AlwaysDeny)
        return;
    std::optional<QString> sourceApp = m_frontmostApp();
    if (m_shouldIgnore(sourceApp))
        return;
    // The source and stamp are taken now, at the change, not when the read finishes.
    m_reads.insert(change, {std::move(sourceApp), copyTime()});
    m_clipboard.read(change, &PasteboardWatcher::wantedFormats);
}

// Decoding a large text or picture would keep the main thread from taking the changes after
// it.
void PasteboardWatcher::readDone(qint64 change, const std::optional<ClipboardSnapshot> &content)
{
    const auto taken = m_reads.constFind(change);
    if (taken == m_reads.constEnd())
        return;
    // A failed read still goes through deliver() so that its entry in m_reads is removed.
    if (!content) {
        deliver(change, std::nullopt);
        return;
    }
    qsizetype bytes = 0;
    for (const QByteArray &data : content->data)
        bytes += data.size();
    // Under largeReadBytes in total the conversion runs inline; otherwise eventFrom runs on the
    // thread pool with copies of the snapshot and the taken entry, and finished brings the result
    // back to this object's thread.
    if (bytes < largeReadBytes) {
        deliver(change, eventFrom(*content, *taken));
        return;
    }
    auto *conversion = new QFutureWatcher<std::optional<CopyEvent>>(this);
    // A large read can finish after a smaller, later one; events then arrive out of order, but
    // their times still follow the order of the copies.
    connect(conversion, &QFutureWatcherBase::finished, this, [this, change, conversion] {
        deliver(change, conversion->result());
        conversion->deleteLater();
    });
    conversion->setFuture(QtConcurrent::run(&PasteboardWatcher::eventFrom, *content, *taken));
}

void PasteboardWatcher::deliver(qint64 change, const std::optional<CopyEvent> &event)
{
    m_reads.remove(change);
    // A read still pending when stop() is called is dropped here.
    if (event && m_started)
        emit copied(*event);
}

QDateTime PasteboardWatcher::copyTime()
{
    QDateTime at = m_clock.now();
    // Stamps strictly increase: two copies in the same millisecond, or a clock set back, get the
    // last stamp plus 1 ms, such as 10:00:00.000 then 10:00:00.001.
    if (m_lastCopyAt && at <= *m_lastCopyAt)
        at = m_lastCopyAt->addMSecs(1);
    m_lastCopyAt = at;
    return at;
}

QStringList PasteboardWatcher::wantedFormats(const QStringList &types)
{
    // Contents this application wrote carry selfMarker, and no format is asked for them.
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
    // PNG is preferred; otherwise the first image/ type in the offered order is used.
    if (types.contains(ClipboardFormats::png))
        return ClipboardFormats::png;
    for (const QString &type : types) {
        if (type.startsWith(QLatin1String("image/")))
            return type;
    }
    return std::nullopt;
}

std::optional<CopyEvent> PasteboardWatcher::eventFrom(const ClipboardSnapshot &content,
                                                      const Taken &taken)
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

    CopyEvent event{.pasteboardTypes = types, .sourceApp = taken.sourceApp, .at = taken.at};
    // File URLs win over everything else: a file copy keeps no text, source address or picture.
    if (std::optional<QStringList> paths = filePaths(content)) {
        event.files = std::move(*paths);
        return event;
    }
    if (const std::optional<QByteArray> sourceURL = content.value(chromiumSourceURL))
        event.sourceURL = QString::fromUtf8(*sourceURL);

    const std::optional<QByteArray> text = content.value(ClipboardFormats::plainText);
    // With no plain text the event comes from the picture, or is none when there is no readable
    // one.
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
        // Blank lines and '#' comment lines are skipped, and non-local URLs are dropped without
        // failing the whole list.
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
    // A picture whose PNG exceeds maxImageBytes, or that cannot be converted, yields no event at
    // all.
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
    // The rich formats are added before the plain text and either may be absent; the text is
    // always written.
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
    // The format is taken from the file's bytes, not its name, so a file that is already PNG goes
    // out byte for byte; each failure returns before the clipboard is touched.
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
