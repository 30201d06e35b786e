// A controller that chatters: garbage without line ends and status lines as
// fast as the pseudo-terminal takes them, into the real window. What the
// window keeps of it stays bounded, the Log page says once that a line was too
// long, and a proper status line after the flood is still read. (How much
// memory an hour of this costs is measured by bench-chatter.)

#include "AnnounceFixtures.h"
#include "QtPrinters.h"
#include "app/Kiv2_U.h"
#include "app/TerminalMemo.h"
#include "audio/AudioEndpoint.h"
#include "base/Clock.h"
#include "base/ErrorBox.h"
#include "base/ProgramPaths.h"
#include "core/Kiv2_DM.h"
#include "widgets/ProgressWheel.h"
#include "zones/LineAssembler.h"
#include "zones/RelayLink.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

using namespace kiv;

namespace {

// The controller's end of a pseudo-terminal; the program opens the other end.
class PtyWriter
{
public:
    PtyWriter()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_device = QString::fromLocal8Bit(::ptsname(m_master));
    }
    ~PtyWriter()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    QString device() const { return m_device; }

    // Blocks while the terminal is full, like a controller on the wire.
    bool write(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

private:
    int m_master = -1;
    QString m_device;
};

TEST(ChatteringController, WhatTheWindowKeepsStaysBoundedAndTheLinkStillReads)
{
    PtyWriter controller;
    ASSERT_FALSE(controller.device().isEmpty());
    QTemporaryDir folder;
    SetAppDir(folder.path());
    QStringList boxes;
    auto previousBox = SetErrorBoxHandler([&](const QString &t) { boxes << t; });
    auto previousException = SetExceptionHandler([&](const QString &t) { boxes << t; });
    {
        QFile ini(folder.filePath("kiv-monitor.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[ComPort]\nPort=1\nBaudRate=38400\nDevice=%1\n")
                      .arg(controller.device())
                      .toUtf8());
    }
    test::CreateMessageStore(folder.path());
    SimulatedClock clock(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    auto window = std::make_unique<TFKiv>(nullptr, folder.filePath("kiv-monitor"));
    window->confirmStopDuringExam = [](auto answer) { answer(true); }; // no box in tests
    auto dm = std::make_unique<TDM>(clock, *window, std::make_unique<NoAudioEndpoint>());
    window->attachDataModule(*dm);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->firstRun(); }, 5000));
    window->findChild<QPushButton *>("Com1_spB_Start")->click();
    ASSERT_TRUE(dm->nrComm1().isOpen());

    // 2 MB of garbage without a line end, then 40 000 status lines.
    std::atomic<bool> written{false};
    std::thread writer([&] {
        std::mt19937 random(7);
        QByteArray garbage(64 * 1024, '\0');
        bool ok = true;
        for (int block = 0; block < 32 && ok; ++block) {
            for (char &b : garbage)
                b = char('!' + random() % 90); // printable, never LF
            ok = controller.write(garbage);
        }
        QByteArray lines;
        for (int i = 0; i < 40000; ++i)
            lines += i % 2 ? "[12------]\r\n" : "[-------8]\r\n";
        ok = ok && controller.write(lines);
        written = ok;
    });

    // Once the flood is through, a proper line, offered until it is read.
    RelayLink &link = dm->nrComm1();
    const bool read = QTest::qWaitFor(
        [&] {
            if (!written)
                return false;
            if (link.zoneState().text() == QStringLiteral("[--3-----]"))
                return true;
            controller.write("[--3-----]\r\n");
            return false;
        },
        240000);
    writer.join();
    ASSERT_TRUE(written);
    ASSERT_TRUE(read);

    EXPECT_LE(window->findChild<QPlainTextEdit *>("Com1_mm")->blockCount(), TerminalMemo::MaxLines);
    EXPECT_LT(link.lineAssembler().pendingLine().size(), 2 * LineAssembler::MaxLineBytes);
    EXPECT_GT(link.lineAssembler().droppedBytes(), 0); // the endless line was cut
    const QStringList log =
        window->findChild<QPlainTextEdit *>("hist_mm")->toPlainText().split('\n');
    EXPECT_EQ(log.filter(QStringLiteral("longer than 4096 bytes")).size(), 1)
        << log.join('\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->gateWheel(3)->colorInner() == QColor(0, 255, 0); }, 5000));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    dm.reset();
    window.reset();
    SetErrorBoxHandler(previousBox);
    SetExceptionHandler(previousException);
}

} // namespace
