// The resident memory of the monitor after the operator's announcements: the
// real window and data module under a private Xvfb, a real message store whose
// sound files are short WAV and MP3 files made for the run, playing into the
// sound server's default sink (the PulseAudio null sink of
// scripts/start-pulseaudio.sh on a machine without sound hardware).
//
//   bench-memory [announcements=40]
//
// The announcements are made as the operator makes them, through the message
// grid's pop-up menu: by turns "Play Sound Files (M)" (every message of one
// code, three files) and "Play Sound File" (the selected message's one file),
// each returning when its sound has been played. It prints VmRSS idle before
// the first one, after 1, 10, 20 and the last one, and after the window has
// been left alone for a few seconds, against the target.
//
// Exit status 0 when the target is met, 1 when it is missed, 2 when the run
// could not be set up (Xvfb, the sound server, the store) or an announcement
// failed.

#include "../startup/XvfbDisplay.h"
#include "base/AllocatorArenas.h"
#include "announce/MessageTableModel.h"
#include "announce/SoundList.h"
#include "app/Kiv2_U.h"
#include "app/OperatorPlayback.h"
#include "app/ProgramLook.h"
#include "base/Clock.h"
#include "base/ErrorBox.h"
#include "base/Formats.h"
#include "base/ProgramPaths.h"
#include "core/Kiv2_DM.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double TargetMiB = 50;
constexpr int SampleRate = 44100;
// The code whose messages "Play Sound Files (M)" plays.
constexpr int ListCode = 150;

// A line of /proc/self/status in MiB ("VmRSS", "RssAnon", "RssFile").
double statusMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

double residentMiB()
{
    return statusMiB("VmRSS");
}

// VmRSS, with its anonymous part (heap, thread stacks) and the part mapped
// from files (libraries, the GStreamer registry) beside it.
//
// With KIV_BENCH_SMAPS set to a folder, each figure's /proc/self/smaps is kept
// there too (numbered in order), to compare mapping by mapping.
void printResident(const char *when)
{
    static int taken = 0;
    const QString smapsFolder = qEnvironmentVariable("KIV_BENCH_SMAPS");
    if (!smapsFolder.isEmpty()) {
        QFile smaps(QStringLiteral("/proc/self/smaps"));
        QFile copy(QStringLiteral("%1/%2-%3.smaps")
                       .arg(smapsFolder)
                       .arg(taken++)
                       .arg(QString::fromUtf8(when).replace(QLatin1Char(' '), QLatin1Char('-'))));
        if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
            copy.write(smaps.readAll()); // procfs files have no size: read to the end
    }
    std::printf("%-28s %6.1f MiB  (anonymous %5.1f, files %5.1f)\n", when, residentMiB(),
                statusMiB("RssAnon"), statusMiB("RssFile"));
    std::fflush(stdout);
}

void serveEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A 16-bit stereo PCM WAV file of a sine tone, faded in and out.
bool writeToneWav(const QString &path, double seconds, double frequency)
{
    const quint32 frames = quint32(seconds * SampleRate);
    const quint32 dataBytes = frames * 4;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(2) << quint32(SampleRate) << quint32(SampleRate * 4)
        << quint16(4) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    const double fade = SampleRate * 0.01;
    for (quint32 i = 0; i < frames; ++i) {
        const double envelope = std::min({1.0, double(i) / fade, double(frames - i) / fade});
        const auto sample = qint16(
            std::lround(8000.0 * envelope * std::sin(2 * M_PI * frequency * i / SampleRate)));
        out << sample << sample;
    }
    return out.status() == QDataStream::Ok;
}

// An MP3 made from a WAV tone with lame, when it is installed.
bool writeToneMp3(const QString &path, double seconds, double frequency)
{
    const QString wav = path + QStringLiteral(".wav");
    if (!writeToneWav(wav, seconds, frequency))
        return false;
    const int status =
        QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, path});
    QFile::remove(wav);
    return status == 0 && QFile::exists(path);
}

struct Message
{
    int id;
    int code;
    const char *text;
    QString file;
};

bool prepareFolder(const QString &folder, const std::vector<Message> &messages)
{
    QFile ini(folder + QStringLiteral("/kiv-monitor.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write(
        "[Ruang]\r\nRuang1=Lab Komputer 1\r\nDrs1=90\r\nAwl1=07:30:00\r\nStatus1=1111111\r\n");
    ini.close();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench");
        db.setDatabaseName(folder + QStringLiteral("/Kiv.db3"));
        ok = db.open();
        QSqlQuery q(db);
        ok = ok && q.exec(QStringLiteral("CREATE TABLE msg (recno INTEGER PRIMARY KEY, id INTEGER, "
                                         "wkt INTEGER, msg VARCHAR(400), sfile VARCHAR(400), "
                                         "mp3time INTEGER)"));
        for (const Message &m : messages) {
            ok = ok && q.prepare(QStringLiteral("INSERT INTO msg (id, wkt, msg, sfile, mp3time) "
                                                "VALUES (?, ?, ?, ?, 1)"));
            q.addBindValue(m.id);
            q.addBindValue(m.code);
            q.addBindValue(QString::fromUtf8(m.text));
            q.addBindValue(m.file);
            ok = ok && q.exec();
        }
    }
    QSqlDatabase::removeDatabase("bench");
    return ok;
}

bool selectMessage(TFKiv &window, TDM &dm, int id)
{
    kiv::MessageTableModel &model = dm.msg_zq_();
    const int idColumn = model.columnOf(QStringLiteral("id"));
    const int msgColumn = model.columnOf(QStringLiteral("msg"));
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.data(model.index(row, idColumn)).toInt() == id) {
            window.findChild<QTableView *>(QStringLiteral("msg_dbg"))
                ->setCurrentIndex(model.index(row, msgColumn));
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // As the program's main does, before any thread exists.
    kiv::LimitAllocatorArenas();
    const int announcements = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    if (!pactl.waitForFinished(5000) || pactl.exitStatus() != QProcess::NormalExit ||
        pactl.exitCode() != 0) {
        std::fprintf(stderr, "no sound server answers (scripts/start-pulseaudio.sh starts one)\n");
        return 2;
    }
    XvfbDisplay xvfb;
    if (!xvfb.startForThisProcess()) {
        std::fprintf(stderr, "%s\n", qPrintable(xvfb.error()));
        return 2;
    }

    QApplication app(argc, argv);
    kiv::ApplyProgramLook();

    QTemporaryDir folder;
    const QString soundDir = folder.filePath(QStringLiteral("Sound"));
    const bool haveLame = !QStandardPaths::findExecutable(QStringLiteral("lame")).isEmpty();
    const QString mp3OrWav = haveLame ? QStringLiteral("nada.mp3") : QStringLiteral("nada.wav");
    const std::vector<Message> messages = {
        {1, ListCode, "Lima belas menit lagi", QStringLiteral("bel.wav")},
        {2, ListCode, "Harap diperiksa", mp3OrWav},
        {3, ListCode, "Terima kasih", QStringLiteral("akhir.wav")},
        {4, 100, "Ujian dimulai", QStringLiteral("mulai.wav")},
    };
    if (!QDir().mkpath(soundDir) || !prepareFolder(folder.path(), messages) ||
        !writeToneWav(soundDir + QStringLiteral("/bel.wav"), 0.4, 660) ||
        !writeToneWav(soundDir + QStringLiteral("/akhir.wav"), 0.3, 550) ||
        !writeToneWav(soundDir + QStringLiteral("/mulai.wav"), 0.5, 880) ||
        !(haveLame ? writeToneMp3(soundDir + QStringLiteral("/nada.mp3"), 0.4, 440)
                   : writeToneWav(soundDir + QStringLiteral("/nada.wav"), 0.4, 440))) {
        std::fprintf(stderr, "could not lay out the program folder and its sounds\n");
        return 2;
    }
    kiv::SetAppDir(folder.path());
    kiv::App_SetFormats();
    QStringList boxes;
    kiv::SetErrorBoxHandler([&](const QString &t) { boxes << t; });
    kiv::SetExceptionHandler([&](const QString &t) { boxes << t; });

    kiv::SystemClock clock;
    TFKiv window(nullptr, folder.filePath(QStringLiteral("kiv-monitor")));
    TDM dm(clock, window);
    window.attachDataModule(dm);
    window.show();
    if (!QTest::qWaitFor([&] { return !window.firstRun(); }, 10000)) {
        std::fprintf(stderr, "the window did not start up\n");
        return 2;
    }
    dm.openMessageQuery();
    serveEvents(5000); // start-up work that follows the first paint
    auto *playOne = window.findChild<QAction *>(QStringLiteral("msg1_mnu_Play"));
    auto *playCode = window.findChild<QAction *>(QStringLiteral("msg1_mnu_PlayM"));
    if (!playOne || !playCode || dm.msg_zq_().rowCount() != int(messages.size())) {
        std::fprintf(stderr, "the message page is not as expected (%d messages shown)\n",
                     dm.msg_zq_().rowCount());
        return 2;
    }

    std::printf("resident memory (VmRSS), %d manual announcements into the default sink%s\n",
                announcements, haveLame ? "" : " (no lame: WAV only)");
    printResident("idle before");

    const QList<int> reported = {1, 10, 20, 40, announcements};
    const double codeListSeconds = 0.4 + 0.4 + 0.3;
    const double oneFileSeconds = 0.5;
    QElapsedTimer wall;
    std::vector<qint64> shortfallsMs;
    for (int n = 1; n <= announcements; ++n) {
        const bool byCode = n % 2 == 1;
        if (!selectMessage(window, dm, byCode ? 1 : 4)) {
            std::fprintf(stderr, "message not found in the grid\n");
            return 2;
        }
        wall.start();
        (byCode ? playCode : playOne)->trigger();
        // The window's loop runs while the sound plays, as in the program.
        if (!QTest::qWaitFor([&] { return !dm.findChild<kiv::OperatorPlayback *>()->isPlaying(); },
                             60000)) {
            std::fprintf(stderr, "announcement %d did not end\n", n);
            return 2;
        }
        const qint64 ms = wall.elapsed();
        const qint64 expectedMs = qint64((byCode ? codeListSeconds : oneFileSeconds) * 1000);
        const int expectedLines = byCode ? 3 : 1;
        if (!boxes.isEmpty() || dm.soundList().lines().size() != expectedLines) {
            std::fprintf(stderr, "announcement %d failed: %s (list of %lld)\n", n,
                         qPrintable(boxes.join(QStringLiteral("; "))),
                         qint64(dm.soundList().lines().size()));
            return 2;
        }
        // Returning sooner than the sound lasts means it was not played.
        if (ms + 100 < expectedMs) {
            std::fprintf(stderr, "announcement %d returned after %lld ms, sound lasts %lld ms\n", n,
                         ms, expectedMs);
            return 2;
        }
        shortfallsMs.push_back(ms - expectedMs);
        if (reported.contains(n)) {
            printResident(qPrintable(
                QStringLiteral("after %1 announcement%2").arg(n).arg(n == 1 ? "" : "s")));
        }
        serveEvents(100); // the operator's next click
    }
    serveEvents(5000);
    const double settled = residentMiB();
    printResident("left alone 5 s afterwards");
    std::sort(shortfallsMs.begin(), shortfallsMs.end());
    std::printf("each announcement's wall time beyond its sound: median %lld ms, worst %lld ms\n",
                shortfallsMs[shortfallsMs.size() / 2], shortfallsMs.back());
    const bool met = settled <= TargetMiB;
    std::printf("\ntarget <= %.0f MiB after the announcements: %s\n", TargetMiB,
                met ? "met" : "MISSED");
    window.close();
    return met ? 0 : 1;
}
