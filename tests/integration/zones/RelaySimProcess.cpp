/*
 * Runs the relay simulator as a child process and collects its merged output into a log that grows
 * as events are served. The constructor connects output reading before anything starts, so every
 * line printed from start() on lands in m_log. receivedBytes, entries and lastReport parse the
 * whole log again on each call. start() passes --link ahead of the caller's options and returns
 * once the READY line appears; terminate() or the destructor stops the process.
 */
#include "RelaySimProcess.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

namespace kiv::test {

RelaySimProcess::RelaySimProcess(const QStringList &options) : m_options(options)
{
    // Merged channels put error text into the same log, so a failed start can be explained from
    // log().
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                     [this] { m_log += QString::fromUtf8(m_process.readAllStandardOutput()); });
}

RelaySimProcess::RelaySimProcess(const QStringList &options, const QString &linkPath)
    : RelaySimProcess(options)
{
    m_linkPath = linkPath;
}

RelaySimProcess::~RelaySimProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Sends SIGTERM first; only if the process is still running after WaitMs is it killed, and
        // the second wait gives the kill time to take effect.
        m_process.terminate();
        if (!m_process.waitForFinished(WaitMs))
            m_process.kill();
        m_process.waitForFinished(WaitMs);
    }
}

bool RelaySimProcess::start()
{
    // The test programs are built into the same folder as the simulator.
    QString binDir = qEnvironmentVariable("KIV_BIN_DIR");
    if (binDir.isEmpty())
        binDir = QCoreApplication::applicationDirPath();
    // The private folder holds the default link path; without it the link has nowhere to go.
    if (!m_dir.isValid())
        return false;
    // The caller's options come after --link, so a later --link among them takes precedence in the
    // simulator.
    m_process.start(binDir + QStringLiteral("/kiv-relay-sim"),
                    QStringList{QStringLiteral("--link"), linkPath()} + m_options);
    if (!m_process.waitForStarted(WaitMs))
        return false;
    // The READY line is what shows the link exists; waitForLog serves events, so output keeps
    // arriving while it waits.
    return waitForLog(QStringLiteral(" READY "));
}

QList<int> RelaySimProcess::receivedBytes() const
{
    // Takes the decimal number between " RX " and " 0x" on each line, in log order.
    static const QRegularExpression rx(QStringLiteral(" RX (\\d+) 0x"));
    QList<int> bytes;
    auto it = rx.globalMatch(m_log);
    while (it.hasNext())
        bytes << it.next().captured(1).toInt();
    return bytes;
}

QList<RelaySimProcess::Entry> RelaySimProcess::entries() const
{
    static const QRegularExpression rx(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}) (RX|TX) (\\S+)"),
        QRegularExpression::MultilineOption);
    QList<Entry> list;
    auto it = rx.globalMatch(m_log);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        list << Entry{
            QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
            m.captured(2), m.captured(3)};
    }
    return list;
}

QString RelaySimProcess::lastReport() const
{
    const QList<Entry> list = entries();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->kind == QLatin1String("TX"))
            return it->text;
    return QString();
}

bool RelaySimProcess::waitForLog(const QString &text, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_log.contains(text); }, timeoutMs);
}

bool RelaySimProcess::waitForReceivedCount(int count, int timeoutMs)
{
    // Parses the whole log again on every poll.
    return QTest::qWaitFor([&] { return receivedBytes().size() >= count; }, timeoutMs);
}

bool RelaySimProcess::terminate()
{
    m_process.terminate();
    if (!m_process.waitForFinished(WaitMs))
        return false;
    // Reads output still buffered at exit, which the readyRead handler may not have received yet.
    m_log += QString::fromUtf8(m_process.readAllStandardOutput());
    // A clean exit means a normal exit with code 0; a crash or a nonzero code gives false.
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

} // namespace kiv::test
