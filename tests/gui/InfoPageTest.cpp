/*
 * Tests for the system information page of the monitor window, built on the MonitorWindowTest
 * fixture with a message store in the temporary folder. Each test calls start(), then drives the
 * page through its refresh action, the grid's keyboard, or a grab of the grid's viewport. It
 * checks the rows held by the InfoTable against what the QTableView shows, with group rows told
 * apart by isGroup().
 */
#include "AnnounceFixtures.h"
#include "MonitorWindowFixture.h"

#include "app/InfoPage.h"
#include "sysinfo/InfoTable.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

namespace kiv::test {
namespace {

class InfoPageTest : public MonitorWindowTest
{
protected:
    // The start-up measures the processor over the clock's sleeps: they pass
    // at once.
    InfoPageTest()
    {
        clock.setAutoAdvance(true);
        // Created in the constructor so the store exists before any test calls start().
        CreateMessageStore(folder.path());
    }

    // Both helpers reach through the data module and the window, so they are used only after
    // start().
    InfoTable &table() const { return dm->Info_mTbl_(); }
    QTableView *grid() const { return control<QTableView>("Info_DbGrid"); }
};

TEST_F(InfoPageTest, RefreshTwiceLeavesThirtyRowsWithFiveSpanningGroupRows)
{
    start();
    QAction *refresh = control<QAction>("sys_mnu_Refresh");
    ASSERT_EQ(refresh->data().toInt(), 0);
    refresh->trigger();
    // A second refresh must replace the rows, not add to them: 30 rows after two triggers, not 60.
    refresh->trigger();

    ASSERT_EQ(table().size(), 30);
    EXPECT_EQ(grid()->model()->rowCount(), 30);
    QStringList groups;
    for (int row = 0; row < 30; ++row) {
        const bool group = table().row(row).isGroup();
        if (group)
            groups << table().row(row).item_nm;
        // Group rows span the item and value columns; item rows keep one cell each.
        EXPECT_EQ(grid()->columnSpan(row, InfoTable::ItemColumn), group ? 2 : 1) << row;
    }
    // The trailing space in "Application " must match item_nm exactly.
    EXPECT_EQ(groups, (QStringList{"Application ", "Computer", "Operating System", "Sys. Memory",
                                   "User Status"}));
    EXPECT_EQ(grid()->horizontalHeader()->sectionSize(InfoTable::ItemColumn), 135);
    EXPECT_EQ(grid()->horizontalHeader()->sectionSize(InfoTable::ValueColumn), 253);
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
}

TEST_F(InfoPageTest, TypingIntoTheGridChangesNothing)
{
    start();
    // The page is built when it is first shown.
    control<QTabWidget>("mon_pgc")->setCurrentWidget(control<QWidget>("Info_ts"));
    const QVector<InfoRow> before = table().rows();
    ASSERT_EQ(before.size(), 30);
    grid()->setFocus();
    grid()->setCurrentIndex(grid()->model()->index(2, InfoTable::ValueColumn));
    QTest::keyClick(grid(), Qt::Key_F2);
    QTest::keyClicks(grid(), QStringLiteral("abc"));
    QTest::keyClick(grid(), Qt::Key_Return);
    // No QLineEdit child means F2 and typing never opened an editor.
    EXPECT_EQ(grid()->findChild<QLineEdit *>(), nullptr);
    EXPECT_TRUE(table().rows() == before);
}

TEST_F(InfoPageTest, GroupRowsArePaintedPurpleWithWhiteTextAcrossBothColumns)
{
    start();
    control<QTabWidget>("mon_pgc")->setCurrentWidget(control<QWidget>("Info_ts"));
    // The grab is taken only once the grid is on screen.
    ASSERT_TRUE(waitFor([this] { return grid()->isVisible(); }));
    const QImage image = grid()->viewport()->grab().toImage();
    const QColor purple(0x97, 0x00, 0x97);

    // Row 0 ("Application ") is the current, selected row: still purple.
    for (int row : {0, 7, 12, 18, 27}) {
        ASSERT_TRUE(table().row(row).isGroup()) << row;
        const QRect cell = grid()->visualRect(grid()->model()->index(row, 0));
        // The fill runs through where the "Value" column would start.
        EXPECT_EQ(image.pixelColor(135 + 100, cell.center().y()), purple) << row;
        EXPECT_EQ(image.pixelColor(cell.left() + 130, cell.bottom() - 1), purple) << row;
        int white = 0;
        // At least one white pixel in the first 120 px of the row stands for the group caption's
        // text.
        for (int x = cell.left(); x < cell.left() + 120; ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                white += image.pixelColor(x, y) == QColor(Qt::white);
        EXPECT_GT(white, 0) << "no white text in group row " << row;
    }
    // Row 1 is an item row, so its value cell must not carry the group fill.
    const QRect item = grid()->visualRect(grid()->model()->index(1, 1));
    EXPECT_NE(image.pixelColor(item.center()), purple);
}

} // namespace
} // namespace kiv::test
