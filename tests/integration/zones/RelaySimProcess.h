#pragma once

#include <QDateTime>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kiv::test {

// kiv-relay-sim running in a private folder, its log collected as it comes.
// Found through KIV_BIN_DIR (the folder of the built programs), else beside
// the test program.
class RelaySimProcess
{
public:
    static constexpr int WaitMs = 10000;

    explicit RelaySimProcess(const QStringList &options = {});
    // A simulator on a given link path: the one that replaces a killed one.
    RelaySimProcess(const QStringList &options, const QString &linkPath);
    ~RelaySimProcess();

    // False when the simulator did not come up (the log says why).
    bool start();
    QString linkPath() const
    {
        return m_linkPath.isEmpty() ? m_dir.path() + QStringLiteral("/ttyKIV") : m_linkPath;
    }
    QString log() const { return m_log; }
    // The bytes the simulator logged as received, in order.
    QList<int> receivedBytes() const;
    // A received byte ("RX", text "3") or a sent status line ("TX", text
    // "[--3-----]") with the moment the simulator logged it.
    struct Entry
    {
        QDateTime at;
        QString kind;
        QString text;
    };
    QList<Entry> entries() const;
    // The status line the simulator sent last: the zones as the controller
    // has them now; empty before the first.
    QString lastReport() const;
    // Waits, serving events, until the log holds the text.
    bool waitForLog(const QString &text, int timeoutMs = WaitMs);
    bool waitForReceivedCount(int count, int timeoutMs = WaitMs);
    // SIGTERM, then waits for the end; true on a clean exit.
    bool terminate();
    QProcess &process() { return m_process; }

private:
    QStringList m_options;
    QString m_linkPath;
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_log;
};

} // namespace kiv::test
