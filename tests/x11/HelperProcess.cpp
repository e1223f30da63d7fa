/*
 * Runs one helper program through QProcess and gathers its standard output, both raw and split
 * into complete lines as it arrives. The waits spin the event loop through eventually(), and that
 * loop delivers the readyRead signals that fill m_lines.
 */
#include "x11/HelperProcess.h"

#include "common/Eventually.h"

HelperProcess::HelperProcess(const QString &program, const QStringList &arguments)
{
    // Only standard output is captured; the helper's stderr goes straight to the test's own.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    m_process.start(program, arguments);
}

HelperProcess::~HelperProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

void HelperProcess::readLines()
{
    const QByteArray output = m_process.readAllStandardOutput();
    m_output += output;
    // m_pending keeps a trailing partial line until its newline arrives: "a\nb" gives the line "a"
    // and leaves "b" pending.
    m_pending += output;
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_pending.left(end)));
        m_pending.remove(0, end + 1);
    }
}

QString HelperProcess::waitForLine(const QString &prefix, int timeoutMs)
{
    const QString start = prefix + u' ';
    QString found;
    // The result of the wait is not needed, because an empty string already signals a time-out.
    [[maybe_unused]] const bool seen = eventually(
        [&] {
            for (const QString &line : std::as_const(m_lines)) {
                if (line.startsWith(start)) {
                    // The earliest matching line wins, with its prefix and separating space
                    // removed.
                    found = line.mid(start.size());
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

QString HelperProcess::latest(const QString &prefix) const
{
    const QString start = prefix + u' ';
    for (qsizetype index = m_lines.size() - 1; index >= 0; --index) {
        if (m_lines.at(index).startsWith(start))
            return m_lines.at(index).mid(start.size());
    }
    return {};
}

bool HelperProcess::waitForExit(int timeoutMs)
{
    const bool exited =
        eventually([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    // A last read after exit moves any output still buffered into m_output and m_lines.
    readLines();
    return exited;
}

void HelperProcess::feed(const QByteArray &input)
{
    m_process.write(input);
    // Closing the write channel gives the program end of input, so no later input can be written.
    m_process.closeWriteChannel();
}
