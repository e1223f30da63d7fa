// Owns the clipboard with exactly the formats it is given, as another application would.
//
//   clipboard_owner [--exit-when-read] FORMAT=TEXT | FORMAT@FILE ...
//   clipboard_owner --copies N --gap MS
//
// With --exit-when-read it quits as soon as each format has been delivered once. With
// --copies it makes N plain-text copies MS milliseconds apart. After each copy it prints
// "copied <number> <CLOCK_MONOTONIC nanoseconds>", and "delivered <format>" whenever a
// format's data is handed out.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void announce(int number)
{
    std::printf("copied %d %lld\n", number, static_cast<long long>(monotonicNanoseconds()));
    std::fflush(stdout);
}

// Tells when every format it holds has been asked for.
class TrackedMimeData : public QMimeData
{
public:
    bool exitWhenRead = false;

protected:
    QVariant retrieveData(const QString &format, QMetaType type) const override
    {
        m_delivered.insert(format);
        std::printf("delivered %s\n", qPrintable(format));
        std::fflush(stdout);
        if (exitWhenRead && m_delivered.size() >= formats().size())
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QMimeData::retrieveData(format, type);
    }

private:
    mutable QSet<QString> m_delivered;
};

bool addFormat(TrackedMimeData &mime, const QString &argument)
{
    const qsizetype equals = argument.indexOf(u'=');
    const qsizetype at = argument.indexOf(u'@');
    if (equals > 0 && (at < 0 || equals < at)) {
        mime.setData(argument.left(equals), argument.mid(equals + 1).toUtf8());
        return true;
    }
    if (at > 0) {
        QFile file(argument.mid(at + 1));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        mime.setData(argument.left(at), file.readAll());
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QClipboard *clipboard = QGuiApplication::clipboard();

    if (arguments.value(0) == QLatin1String("--copies")) {
        const int copies = arguments.value(1).toInt();
        const int gap = arguments.value(3).toInt();
        int made = 0;
        QTimer timer;
        timer.setInterval(gap);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *mime = new QMimeData;
            mime->setText(QStringLiteral("copy %1").arg(++made));
            clipboard->setMimeData(mime, QClipboard::Clipboard);
            announce(made);
            if (made == copies)
                timer.stop();
        });
        timer.start();
        return app.exec();
    }

    auto *mime = new TrackedMimeData;
    mime->exitWhenRead = arguments.removeAll(QStringLiteral("--exit-when-read")) > 0;
    for (const QString &argument : std::as_const(arguments)) {
        if (!addFormat(*mime, argument)) {
            std::fprintf(stderr, "clipboard_owner: cannot use %s\n", qPrintable(argument));
            return 2;
        }
    }
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    announce(1);
    return app.exec();
}
