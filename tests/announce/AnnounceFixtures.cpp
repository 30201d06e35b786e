/*
 * Test helpers that shell out to command-line programs: sqlite3 builds and queries message store
 * files, and sox, espeak-ng and lame make MP3 files. Every call goes through Run, which turns a
 * tool that will not start or exits badly into a gtest failure and lets the test go on.
 */
#include "AnnounceFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace kiv::test {

namespace {

QString Run(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    // A program that is not installed never starts: the failure is recorded and empty output is
    // returned.
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " did not start";
        return {};
    }
    if (!input.isEmpty())
        p.write(input);
    // Closing standard input ends the SQL text, so sqlite3 runs it and exits.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // On a bad exit its error output goes into the failure, but whatever it printed is still
    // returned.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString RunSqlite(const QString &file, const QString &sql)
{
    return Run(QStringLiteral("sqlite3"), {file}, sql.toUtf8());
}

QString CreateMessageStore(const QString &folder, const QString &extraSql)
{
    const QString file = folder + QStringLiteral("/Kiv.db3");
    // The table is created in the same run as extraSql, so the extra SQL can already insert rows
    // into msg.
    RunSqlite(file, QStringLiteral("CREATE TABLE msg (recno INTEGER PRIMARY KEY, id INTEGER, "
                                   "wkt INTEGER, msg VARCHAR(400), sfile VARCHAR(400), "
                                   "mp3time INTEGER);\n") +
                        extraSql);
    return file;
}

QString MakeToneMp3(const QString &path, double seconds, int frequency)
{
    const QString wav = path + QStringLiteral(".wav");
    Run(QStringLiteral("sox"),
        {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"), QStringLiteral("-c"),
         QStringLiteral("1"), wav, QStringLiteral("synth"), QString::number(seconds),
         QStringLiteral("sine"), QString::number(frequency)});
    Run(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, path});
    QFile::remove(wav);
    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    return path;
}

QString MakeSpeechMp3(const QString &path, const QString &text)
{
    const QString wav = path + QStringLiteral(".wav");
    Run(QStringLiteral("espeak-ng"),
        {QStringLiteral("-v"), QStringLiteral("id"), QStringLiteral("-w"), wav, text});
    Run(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, path});
    QFile::remove(wav);
    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    return path;
}

} // namespace kiv::test
