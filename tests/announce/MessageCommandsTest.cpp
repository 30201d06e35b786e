/*
 * Checks MessageCommands, the grid's commands that renumber ids and attach a sound file to a row,
 * against a real SQLite message store. Every result is read back with the sqlite3 program. The
 * fixture opens the store through MessageDatabase and a MessageTableModel watched by a model
 * checker. It builds MessageCommands with two callbacks: a confirm callback that records its text
 * and caption and returns a fixed answer, and a file chooser that records the suffix it was asked
 * for and returns a fixed path. A last test measures files with Msg_MediaSeconds.
 */
#include "AnnounceFixtures.h"

#include "announce/MediaLength.h"
#include "announce/MessageCommands.h"
#include "announce/MessageDatabase.h"
#include "announce/MessageTableModel.h"
#include "ModelChecker.h"
#include "base/Error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kiv::MessageCommands;

namespace {

class MessageCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // id, wkt, sfile of every row, in recno order, read by the sqlite3 program.
    QString rows() const
    {
        // Output is one line per row with fields split by '|', for example "1|1|150|bel
        // 1.mp3|2\n".
        return kiv::test::RunSqlite(
            file, "SELECT recno, id, wkt, sfile, mp3time FROM msg ORDER BY recno;");
    }

    // The old checker is dropped before the grid it watches is replaced. The new checker is
    // attached before open(), so it sees the signals of the first load.
    void openStore(const QString &sql)
    {
        file = kiv::test::CreateMessageStore(dir.path(), sql);
        db = std::make_unique<kiv::MessageDatabase>(file);
        checker.reset();
        grid = std::make_unique<kiv::MessageTableModel>(*db);
        checker = kiv::test::CheckModel(grid.get());
        grid->open();
    }

    // Builds a fresh MessageCommands each time; answer is what every confirmation returns, and
    // chosenFile is what the chooser returns, empty meaning cancel.
    MessageCommands commands(bool answer, QString chosenFile = QString())
    {
        return MessageCommands(
            *grid,
            [this, answer](const QString &text, const QString &caption) {
                asked << text + "|" + caption;
                return answer;
            },
            [this, chosenFile](const QString &suffix) {
                suffixes << suffix;
                return chosenFile;
            });
    }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<kiv::MessageDatabase> db;
    std::unique_ptr<kiv::MessageTableModel> grid;
    std::unique_ptr<QAbstractItemModelTester> checker; // on grid
    QStringList asked;
    QStringList suffixes;
};

// Columns are recno, id, wkt, msg, sfile, mp3time. Two rows share id 5 and the row with recno 1
// has id 9, so grid order and recno order differ.
const char *const FiveFiveNine = "INSERT INTO msg VALUES (1, 9, 100, 'c', 'c.mp3', 1);"
                                 "INSERT INTO msg VALUES (2, 5, 150, 'a', 'a.mp3', 1);"
                                 "INSERT INTO msg VALUES (3, 5, 150, 'a', 'a.mp3', 1);";

TEST_F(MessageCommandsTest, RenumberGivesOneTwoThreeInTheGridsOrder)
{
    // Ordered by id, the grid shows the two rows with id 5 first and the row with id 9, recno 1,
    // last.
    openStore(FiveFiveNine);
    // Query order: the two 5s (recno 2, 3 in the order SQLite returns them), then 9.
    QList<qint64> recnoInOrder;
    for (int r = 0; r < grid->rowCount(); ++r)
        recnoInOrder << grid->data(grid->index(r, grid->columnOf("recno"))).toLongLong();
    ASSERT_EQ(recnoInOrder.size(), 3);
    ASSERT_EQ(recnoInOrder.last(), 1);

    EXPECT_TRUE(commands(true).renumber());

    // One confirmation, given as the message text and the caption joined by '|'.
    EXPECT_EQ(asked, QStringList{"Atur ulang penomoran daftar pesan?|KONFIRMASI"});
    // Each recno, taken in the grid's order, now has ids 1, 2 and 3 in turn.
    for (int i = 0; i < 3; ++i) {
        const QString idOf = kiv::test::RunSqlite(
            file, QString("SELECT id FROM msg WHERE recno=%1;").arg(recnoInOrder[i]));
        EXPECT_EQ(idOf.trimmed().toInt(), i + 1) << "recno " << recnoInOrder[i];
    }
    // The grid keeps the order it showed.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(grid->data(grid->index(r, grid->columnOf("recno"))).toLongLong(),
                  recnoInOrder[r]);
}

TEST_F(MessageCommandsTest, RenumberCancelledChangesNothing)
{
    openStore(FiveFiveNine);
    const QString before = rows();
    // A "no" answer returns false after asking once; the store and the grid's dirty flag stay as
    // they were.
    EXPECT_FALSE(commands(false).renumber());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(grid->isDirty());
}

TEST_F(MessageCommandsTest, RenumberOfAnEmptyTableDoesNothing)
{
    // An empty SQL string leaves the table with no rows; renumbering must neither throw nor write
    // anything.
    openStore(QString());
    EXPECT_NO_THROW(EXPECT_TRUE(commands(true).renumber()));
    EXPECT_EQ(rows(), "");
}

TEST_F(MessageCommandsTest, AttachStoresTheNameAndTheMeasuredLength)
{
    openStore("INSERT INTO msg VALUES (1, 1, 150, 'teks', '', 0);");
    QDir(dir.path()).mkdir("media");
    // A 2.5 s tone in a subfolder, with a space in its name.
    const QString mp3 = kiv::test::MakeToneMp3(dir.path() + "/media/bel 1.mp3", 2.5);

    EXPECT_TRUE(commands(true, mp3).attachFile(0));

    // The chooser was asked for the "mp3" suffix.
    EXPECT_EQ(suffixes, QStringList{"mp3"});
    // Only the base name is stored. The length is in whole seconds, so 2.5 s is stored as 2, and
    // the change is posted, leaving the grid clean.
    EXPECT_EQ(rows(), "1|1|150|bel 1.mp3|2\n");
    EXPECT_FALSE(grid->isDirty());
}

TEST_F(MessageCommandsTest, AttachOfAFileThatIsNoMediaStoresMinusOne)
{
    openStore("INSERT INTO msg VALUES (1, 1, 150, 'teks', 'lama.mp3', 7);");
    const QString text = dir.path() + "/catatan.mp3";
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("bukan suara, hanya teks\n");
    f.close();

    // A text file named .mp3 replaces the old name and its length of 7 with -1.
    EXPECT_TRUE(commands(true, text).attachFile(0));
    EXPECT_EQ(rows(), "1|1|150|catatan.mp3|-1\n");
}

TEST_F(MessageCommandsTest, AttachCancelledLeavesTheRowUntouched)
{
    openStore("INSERT INTO msg VALUES (1, 1, 150, 'teks', 'lama.mp3', 7);");
    // An empty path from the chooser counts as cancel: false, the row stays untouched and nothing
    // is left pending.
    EXPECT_FALSE(commands(true, QString()).attachFile(0));
    EXPECT_EQ(rows(), "1|1|150|lama.mp3|7\n");
    EXPECT_FALSE(grid->isDirty());
}

TEST_F(MessageCommandsTest, AttachReportsARefusedPostAndKeepsTheEdit)
{
    openStore("INSERT INTO msg VALUES (1, 1, 150, 'teks', 'lama.mp3', 7);");
    // A rule of the operator's database refuses the change.
    kiv::test::RunSqlite(file, "CREATE TRIGGER no_change BEFORE UPDATE ON msg BEGIN "
                               "SELECT RAISE(ABORT, 'ditolak'); END;");
    // No confirm callback, a chooser with a fixed path, and a fourth callable that returns 3 for
    // any path.
    MessageCommands cmd(
        *grid, nullptr, [](const QString &) { return QString("/tmp/x/baru.mp3"); },
        [](const QString &) { return 3; });
    // The refused post surfaces as a kiv::Error; the edit stays pending in the grid while the
    // store keeps its old row.
    EXPECT_THROW(cmd.attachFile(0), kiv::Error);
    EXPECT_TRUE(grid->isDirty());
    EXPECT_EQ(rows(), "1|1|150|lama.mp3|7\n");
}

TEST(MediaSecondsTest, LengthOfARealMp3InWholeSeconds)
{
    QTemporaryDir dir;
    const QString mp3 = kiv::test::MakeToneMp3(dir.path() + "/nada.mp3", 3.7);
    // 3.7 s becomes 3 whole seconds; a missing file and a folder both give -1.
    EXPECT_EQ(kiv::Msg_MediaSeconds(mp3), 3);
    EXPECT_EQ(kiv::Msg_MediaSeconds(dir.path() + "/tidak-ada.mp3"), -1);
    EXPECT_EQ(kiv::Msg_MediaSeconds(dir.path()), -1);
}

} // namespace
