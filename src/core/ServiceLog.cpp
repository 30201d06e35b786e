/*
 * Turns the automatic mode's view calls into single lines with a priority prefix and hands them to
 * a sink, which is standard error unless one is given. Log lines are told only once: every line
 * passes through a bounded set of lines already seen. They are also told only after beginRun, and
 * read-back lines are only remembered so they are never told later. Each shown problem sets a bit,
 * so a clear writes its notice only for a problem still open. A file-level pointer routes Qt's own
 * messages into one log.
 */
#include "core/ServiceLog.h"

#include <QCoreApplication>

#include <cstdio>

namespace kiv {

namespace {

// Set together with the handler's installation; the handler drops messages while it is null.
ServiceLog *g_qtMessageLog = nullptr;

void writeQtMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (!g_qtMessageLog)
        return;
    switch (type) {
    case QtDebugMsg:
        g_qtMessageLog->write(ServiceLog::Debug, message);
        break;
    case QtInfoMsg:
        g_qtMessageLog->write(ServiceLog::Info, message);
        break;
    case QtWarningMsg:
        g_qtMessageLog->write(ServiceLog::Warning, message);
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        g_qtMessageLog->write(ServiceLog::Error, message);
        break;
    }
}

QString problemName(AutomaticModeView::Problem problem)
{
    switch (problem) {
    case AutomaticModeView::Problem::Controller:
        return QCoreApplication::translate("ServiceLog", "pengendali relai");
    case AutomaticModeView::Problem::Announcement:
        return QCoreApplication::translate("ServiceLog", "pengumuman");
    case AutomaticModeView::Problem::Journal:
        return QCoreApplication::translate("ServiceLog", "jurnal");
    }
    // Reached only for a value outside the enum, which yields an empty name in the notice.
    return {};
}

} // namespace

ServiceLog::ServiceLog(Sink sink) : m_sink(std::move(sink))
{
    // An empty std::function cannot be called, so the default writer takes its place; flushing
    // makes each line appear at once.
    if (!m_sink)
        m_sink = [](const QString &line) {
            std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
            std::fflush(stderr);
        };
}

void ServiceLog::write(Priority priority, const QString &text)
{
    // One event, one line: a line break inside the text would start a line
    // without a priority.
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // For example, write(Error, "a\nb") hands the sink "<3>a b".
    m_sink(QStringLiteral("<%1>").arg(int(priority)) + flat);
}

void ServiceLog::installAsQtMessageHandler(ServiceLog &log)
{
    g_qtMessageLog = &log;
    qInstallMessageHandler(writeQtMessage);
}

bool ServiceLog::remember(const QString &line)
{
    // Lines carry their time to the second: the same text again is the same
    // event read back, not a new one.
    if (m_told.contains(line))
        return false;
    // At 20000 lines the set is emptied whole rather than trimmed, so a line older than that could
    // be told again.
    if (m_told.size() >= KeptLines)
        m_told.clear();
    m_told.insert(line);
    return true;
}

void ServiceLog::appendLog(const QString &line)
{
    // The line is remembered even before beginRun, so a line seen during the start is never told
    // after it.
    if (remember(line) && m_running)
        write(Info, line);
}

void ServiceLog::appendReadBack(const QString &line)
{
    remember(line);
}

void ServiceLog::showError(const QString &line)
{
    write(Error, line);
}

void ServiceLog::showProblem(Problem problem, const QString &line)
{
    // Each Problem value has its own bit; showing the same problem twice writes two lines but
    // leaves one bit set.
    m_open |= 1u << unsigned(problem);
    write(Error, line);
}

void ServiceLog::clearProblem(Problem problem)
{
    const unsigned bit = 1u << unsigned(problem);
    // Clearing a problem that was never shown, or is already cleared, writes nothing.
    if (!(m_open & bit))
        return;
    m_open &= ~bit;
    write(Notice, QCoreApplication::translate("ServiceLog", "Masalah %1 sudah teratasi.")
                      .arg(problemName(problem)));
}

} // namespace kiv
