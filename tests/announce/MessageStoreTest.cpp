/*
 * Tests MessageDatabase, MessageQuery and MessageTableModel against SQLite files built by the
 * fixtures. Stores that are missing, lack the msg table, are not regular files or cannot be read
 * must raise kiv::Error texts that name the file and create nothing. Other tests check that rows
 * are read in id order with stored text decoded, that a worker thread gets and then releases its
 * own connection, and that the grid opens idempotently.
 */
#include "AnnounceFixtures.h"

#include "announce/MessageDatabase.h"
#include "announce/MessageQuery.h"
#include "announce/MessageSql.h"
#include "announce/MessageTableModel.h"
#include "ModelChecker.h"
#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using kiv::MessageDatabase;
using kiv::MessageQuery;

namespace {

class MessageStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
};

TEST_F(MessageStoreTest, MissingFileIsNamedWithTheTableAndNotCreated)
{
    const QString file = dir.path() + "/Kiv.db3";
    MessageDatabase db(file);
    try {
        // connection() is where the store is opened, so the error appears here, naming both the
        // file and the table.
        db.connection();
        FAIL() << "no error for a missing file";
    } catch (const kiv::Error &e) {
        EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("msg")) << e.message().toStdString();
    }
    // A failed open must not leave an empty database file behind.
    EXPECT_FALSE(QFileInfo::exists(file));

    MessageQuery query;
    query.setSql(kiv::Msg_BuildSql(100, 0));
    // Opening a query through the same database fails the same way, and still creates no file.
    EXPECT_THROW(query.open(db), kiv::Error);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(MessageStoreTest, MissingTableIsNamedAndNothingIsCreated)
{
    const QString file = dir.path() + "/Kiv.db3";
    // The file exists and is valid SQLite, but has only a table called other.
    kiv::test::RunSqlite(file, "CREATE TABLE other (x INTEGER);");
    MessageDatabase db(file);
    try {
        db.connection();
        FAIL() << "no error for a missing table";
    } catch (const kiv::Error &e) {
        // The whole message is the one MissingTableText builds for this file.
        EXPECT_EQ(e.message(), MessageDatabase::MissingTableText(file));
        EXPECT_TRUE(e.message().contains(file));
    }
    // Only "other" is listed, so msg was not created by the failed open.
    EXPECT_EQ(kiv::test::RunSqlite(file, ".tables").trimmed(), "other");

    kiv::MessageTableModel grid(db);
    const auto checker = kiv::test::CheckModel(&grid);
    // The grid passes the error on and stays closed.
    EXPECT_THROW(grid.open(), kiv::Error);
    EXPECT_FALSE(grid.isOpen());
}

// Something other than a file in the store's place (a device a bad copy left,
// a pipe, a folder) is never handed to SQLite: the error names the file and
// what stands there, and nothing is created or changed.
TEST_F(MessageStoreTest, WhatIsNoRegularFileIsRefusedBeforeSqliteOpensIt)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QString &)> make;
        const char *says;
    };
    // Each make returns true once it has put the thing in the store's place; says is a word the
    // error must contain.
    const Case cases[] = {
        {"a symlink to /dev/zero", [](const QString &p) { return QFile::link("/dev/zero", p); },
         "perangkat"},
        {"a pipe", [](const QString &p) { return ::mkfifo(QFile::encodeName(p), 0600) == 0; },
         "pipa"},
        {"a folder", [](const QString &p) { return QDir().mkdir(p); }, "folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A temporary folder per case, so the entry check sees only what this case made.
        QTemporaryDir place;
        const QString file = place.path() + "/Kiv.db3";
        ASSERT_TRUE(c.make(file));
        MessageDatabase db(file);
        QString message;
        try {
            db.connection();
        } catch (const kiv::Error &e) {
            message = e.message();
        }
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.says))) << message.toStdString();
        // The folder holds just the original entry: no journal or new file beside it. Hidden and
        // System make dot files and special files count too.
        EXPECT_EQ(
            QDir(place.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList{"Kiv.db3"});
        // Drops this thread's connection before this pass's MessageDatabase goes out of scope.
        db.closeThreadConnection();
    }
}

// A store that cannot be read says so in SQLite's own words, with its file:
// not "has no table msg", which would send the operator looking for the wrong fault.
struct UnreadableStoreCase
{
    const char *name;
    std::function<void(const QString &file)> spoil;
    const char *cause;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const UnreadableStoreCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnreadableStore : public MessageStoreTest,
                        public ::testing::WithParamInterface<UnreadableStoreCase>
{
};

TEST_P(UnreadableStore, TheErrorNamesTheFileAndTheCause)
{
    const QString file = dir.path() + "/Kiv.db3";
    // A valid store with one row, which spoil then makes unreadable.
    kiv::test::CreateMessageStore(dir.path(),
                                  "INSERT INTO msg VALUES (1, 1, 100, 'Mulai', 'mulai.mp3', 1);");
    GetParam().spoil(file);
    MessageDatabase db(file);
    // The expected text is built from the file and SQLite's own error words for the cause.
    const QString expected = MessageDatabase::ReadFailureText(file, GetParam().cause);
    try {
        db.connection();
        FAIL() << "no error";
    } catch (const kiv::Error &e) {
        EXPECT_EQ(e.message(), expected);
    }
    MessageQuery query;
    query.setSql(kiv::Msg_BuildSql(100, 0));
    try {
        query.open(db);
        FAIL() << "no error";
    } catch (const kiv::Error &e) {
        // The query reports exactly the same text as the connection.
        EXPECT_EQ(e.message(), expected);
    }
    db.closeThreadConnection();
    // The named connection, and with it the exclusive transaction, stays registered after the
    // lambda returns until it is removed here.
    QSqlDatabase::removeDatabase(QStringLiteral("other-writer"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnreadableStore,
    ::testing::Values(
        UnreadableStoreCase{"NotADatabase",
                            [](const QString &file) {
                                QFile f(file);
                                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                                // 8192 'x' bytes overwrite the SQLite header, so SQLite refuses
                                // the file.
                                f.write(QByteArray(8192, 'x'));
                            },
                            "file is not a database"},
        // Another program holds a write transaction for longer than the
        // connection's busy wait (5 s, real time: SQLite's own timer).
        UnreadableStoreCase{"LockedByAnotherWriter",
                            [](const QString &file) {
                                QSqlDatabase other = QSqlDatabase::addDatabase(
                                    QStringLiteral("QSQLITE"), QStringLiteral("other-writer"));
                                other.setDatabaseName(file);
                                ASSERT_TRUE(other.open());
                                QSqlQuery lock(other);
                                // BEGIN EXCLUSIVE holds the write lock on this other connection,
                                // so the connection under test waits out its busy time and then
                                // fails.
                                ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
                            },
                            "database is locked"}),
    [](const ::testing::TestParamInfo<UnreadableStoreCase> &info) {
        // Test names come from the cases' names.
        return std::string(info.param.name);
    });

TEST_F(MessageStoreTest, QueryReadsTheCodesRowsInIdOrderWithWindowsTextDecoded)
{
    // Three rows have code 150, with ids 3, 1 and 2. The third row's file name is raw bytes cast
    // to TEXT, and the expected value below shows how the query decodes them.
    const QString file = kiv::test::CreateMessageStore(
        dir.path(),
        "INSERT INTO msg VALUES (1, 3, 150, 'tiga', 'bel.mp3', 2);"
        "INSERT INTO msg VALUES (2, 1, 150, 'satu', '', -1);"
        "INSERT INTO msg VALUES (3, 2, 150, 'dua', CAST(X'62656CE92E6D7033' AS TEXT), 4);"
        "INSERT INTO msg VALUES (4, 1, 100, 'lain', 'x.mp3', 1);");
    MessageDatabase db(file);
    MessageQuery query;
    // Selects code 150 ordered by id, so the code-100 row is left out.
    query.setSql(kiv::Msg_BuildSql(150, 0));
    query.open(db);

    ASSERT_EQ(query.recordCount(), 3);
    QStringList sfiles;
    QList<qint64> ids;
    for (query.first(); !query.eof(); query.next()) {
        // Field names match regardless of case: "SFILE" here, "sfile" and "id" elsewhere.
        sfiles << query.text("SFILE");
        ids << query.value("id").toLongLong();
    }
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 3}));
    // The names in id order: the empty one, the decoded one, then bel.mp3.
    EXPECT_EQ(sfiles, (QStringList{"", QString::fromUtf8("bel\xC3\xA9.mp3"), "bel.mp3"}));
    // Once eof() is reached, text() returns an empty string instead of failing.
    EXPECT_TRUE(query.text("sfile").isEmpty()) << "past the last row";

    query.setSql(kiv::Msg_BuildSql(150, 3));
    // setSql closes the open query, so it must be opened again.
    EXPECT_FALSE(query.isOpen());
    query.open(db);
    // Id 3 narrows the result to the single row whose msg is "tiga".
    ASSERT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.text("msg"), "tiga");
}

TEST_F(MessageStoreTest, WorkerThreadReadsThroughAConnectionOfItsOwn)
{
    const QString file = kiv::test::CreateMessageStore(
        dir.path(), "INSERT INTO msg VALUES (1, 1, 99, 'a', 'pra.mp3', 1);");
    MessageDatabase db(file);
    // The name of the main thread's connection, compared later against the worker's.
    const QString mainName = db.connection().connectionName();

    QString workerName;
    QString workerSfile;
    QString workerError;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // The scope spans the worker's work; when it ends, the worker's connection is removed,
        // which the contains() check after wait() relies on.
        MessageDatabase::ThreadScope scope(db);
        try {
            workerName = db.connection().connectionName();
            MessageQuery query;
            query.setSql(kiv::Msg_BuildSql(99, 0));
            query.open(db);
            workerSfile = query.text("sfile");
        } catch (const kiv::Error &e) {
            workerError = e.message();
        }
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(30000));

    EXPECT_TRUE(workerError.isEmpty()) << workerError.toStdString();
    EXPECT_EQ(workerSfile, "pra.mp3");
    // The worker got a connection of its own, not the main thread's.
    EXPECT_NE(workerName, mainName);
    EXPECT_FALSE(QSqlDatabase::contains(workerName)) << "the worker's connection is closed";
    // The main thread's connection outlives the worker's.
    EXPECT_TRUE(QSqlDatabase::contains(mainName));
}

TEST_F(MessageStoreTest, GridShowsTheTableInIdOrderAndDecodesWindowsText)
{
    const QString file = kiv::test::CreateMessageStore(
        dir.path(), "INSERT INTO msg VALUES (1, 9, 100, 'akhir', 'b.mp3', 2);"
                    "INSERT INTO msg VALUES (2, 4, 150, CAST(X'53656C616D617420706167692C2093' AS "
                    "TEXT), 'a.mp3', 1);");
    MessageDatabase db(file);
    kiv::MessageTableModel grid(db);
    const auto checker = kiv::test::CheckModel(&grid);
    grid.open();
    // The checker would report any extra reset or row signals from the repeated open.
    grid.open(); // a second opening changes nothing

    ASSERT_EQ(grid.rowCount(), 2);
    const int idCol = grid.columnOf("id");
    const int msgCol = grid.columnOf("msg");
    // Id order puts id 4, the store's second row, at the top.
    EXPECT_EQ(grid.data(grid.index(0, idCol)).toLongLong(), 4);
    EXPECT_EQ(grid.data(grid.index(0, msgCol)).toString(),
              QString::fromUtf8("Selamat pagi, \xE2\x80\x9C"));
    EXPECT_EQ(grid.data(grid.index(1, msgCol)).toString(), "akhir");
    // The grid's query has no WHERE clause, so it shows every code.
    EXPECT_EQ(grid.query().lastQuery(), "SELECT * FROM msg\r\nORDER BY id");
}

} // namespace
