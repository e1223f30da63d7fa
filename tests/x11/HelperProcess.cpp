#include "x11/HelperProcess.h"

#include <QtTest/QTest>

HelperProcess::HelperProcess(const QString &program, const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                     [this] { readLines(); });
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
    m_pending += m_process.readAllStandardOutput();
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
    QTest::qWaitFor(
        [&] {
            for (const QString &line : std::as_const(m_lines)) {
                if (line.startsWith(start)) {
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
    return QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; },
                           timeoutMs);
}
