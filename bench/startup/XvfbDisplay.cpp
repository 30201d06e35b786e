#include "XvfbDisplay.h"

#include <QFile>
#include <QThread>

#include <xcb/xcb.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char **environ;

namespace {

bool displayAnswers(const QString &name)
{
    xcb_connection_t *c = xcb_connect(name.toLocal8Bit().constData(), nullptr);
    const bool ok = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return ok;
}

} // namespace

XvfbDisplay::~XvfbDisplay()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

bool XvfbDisplay::start(int width, int height)
{
    for (int n = 90; n < 140; ++n) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        const QByteArray display = ":" + QByteArray::number(n);
        const QByteArray screen =
            QByteArray::number(width) + "x" + QByteArray::number(height) + "x24";
        // -noreset: by default the server resets whenever its last client goes,
        // and a connection made during that reset fails; the benchmarks connect
        // and disconnect run after run.
        std::vector<const char *> args{"Xvfb",    display.constData(), "-screen", "0",
                                       screen.constData(), "-nolisten", "tcp", "-noreset",
                                       nullptr};
        if (posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, const_cast<char **>(args.data()),
                         environ) != 0) {
            m_error = QStringLiteral("Xvfb could not be started (install xvfb)");
            m_pid = -1;
            return false;
        }
        m_name = QString::fromLatin1(display);
        // The server needs a moment to listen; the bound keeps a broken one from hanging us.
        for (int waited = 0; waited < 5000; waited += 20) {
            if (displayAnswers(m_name))
                return true;
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                break; // lost the race for this number; try the next
            }
            QThread::msleep(20);
        }
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    m_error = QStringLiteral("no Xvfb display came up");
    return false;
}

bool XvfbDisplay::startForThisProcess()
{
    if (!start())
        return false;
    qputenv("DISPLAY", m_name.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}
