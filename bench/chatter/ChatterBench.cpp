// The memory an hour of a chattering controller costs the program: the real
// window and data module, the link on a pseudo-terminal, and a writer pushing
// as fast as the terminal takes it the volume of one hour at 38400 baud (half
// garbage without line ends, half fast status lines). Prints the resident
// memory before and after; the target is a growth below 20 MB.

#include "app/Kiv2_U.h"
#include "audio/AudioEndpoint.h"
#include "base/Clock.h"
#include "base/ErrorBox.h"
#include "base/ProgramPaths.h"
#include "core/Kiv2_DM.h"
#include "zones/RelayLink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

namespace {

// At 10 bits a byte, 38400 baud carries 3840 bytes a second, so an hour is 3840 × 3600 =
// 13,824,000 bytes, about 13.8 MB.
constexpr qint64 HourAt38400 = 38400 / 10 * 3600; // 10 bits a byte on the wire
constexpr double TargetGrowthMb = 20;

// Reads the VmRSS line, which the kernel gives in kB, and divides by 1024: "VmRSS:   51200 kB"
// gives 50.0 MB. Returns -1 when the file cannot be opened or has no such line.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Loops because a write to a pseudo-terminal may take only part of the block. It retries on EINTR
// and returns false on any other error or a zero-byte write, which stops the writer thread early.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so the window needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program is given the slave side, named by ptsname, as its link device in the settings
    // file written below. The writer thread writes to this master side.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    const QString device = QString::fromLocal8Bit(::ptsname(master));
    QTemporaryDir folder;
    kiv::SetAppDir(folder.path());
    kiv::SetErrorBoxHandler(
        [](const QString &t) { std::fprintf(stderr, "box: %s\n", qPrintable(t)); });
    {
        QFile ini(folder.filePath("kiv-monitor.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write(
            QStringLiteral("[ComPort]\nPort=1\nBaudRate=38400\nDevice=%1\n").arg(device).toUtf8());
    }
    kiv::SystemClock clock;
    TFKiv window(nullptr, folder.filePath("kiv-monitor"));
    TDM dm(clock, window, std::make_unique<kiv::NoAudioEndpoint>());
    window.attachDataModule(dm);
    window.show();
    // The window is only measured once its first run has ended, with up to 5 s allowed.
    if (!QTest::qWaitFor([&] { return !window.firstRun(); }, 5000)) {
        std::fprintf(stderr, "the window did not start\n");
        return 1;
    }
    window.findChild<QPushButton *>("Com1_spB_Start")->click();
    if (!dm.nrComm1().isOpen()) {
        std::fprintf(stderr, "the link did not open\n");
        return 1;
    }
    // The half-second pause lets the newly opened link settle, so its start-up is counted in the
    // baseline and not as growth.
    QTest::qWait(500);
    const double before = residentMb();

    std::atomic<bool> done{false};
    std::thread writer([&] {
        // The fixed seed gives the same garbage on every run.
        std::mt19937 random(7);
        QByteArray block(64 * 1024, '\0');
        qint64 sent = 0;
        // Blocks alternate between 64 KiB of random bytes, with newlines replaced so no line ever
        // ends, and repeats of a 12-byte status line. 5462 lines make 65,544 bytes, so the status
        // blocks run slightly over 64 KiB. The total sent overshoots the hour by less than one
        // block.
        bool garbage = true;
        while (sent < HourAt38400) {
            if (garbage) {
                for (char &b : block)
                    b = char(random() & 0xFF);
                block.replace('\n', 'x');
            } else {
                block.clear();
                while (block.size() < 64 * 1024)
                    block += "[12------]\r\n";
            }
            if (!writeAll(master, block))
                break;
            sent += block.size();
            garbage = !garbage;
        }
        done = true;
    });
    QElapsedTimer took;
    took.start();
    // The main thread keeps serving events, at most 50 ms per call, so the program drains the
    // terminal while the writer blocks on a full buffer.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    writer.join();
    QTest::qWait(1000); // what is still in the terminal
    const double after = residentMb();
    std::printf("volume %.1f MB in %.1f s; resident %.1f MB -> %.1f MB, growth %.1f MB "
                "(target < %.0f MB): %s\n",
                HourAt38400 / 1e6, took.elapsed() / 1000.0, before, after, after - before,
                TargetGrowthMb, after - before < TargetGrowthMb ? "met" : "MISSED");
    ::close(master);
    return 0;
}
