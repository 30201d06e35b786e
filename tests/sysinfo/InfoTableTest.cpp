/*
 * Checks InfoTable as a model. Group rows are coloured and bold in every column, and item rows
 * stay plain. The table has two centred, titled columns and can be edited only between
 * beginRebuild and endRebuild. Each field is cut to a fixed size, and a rebuild replaces the rows
 * with one model reset. Each test keeps the checker from CheckModel alive while it runs.
 */
#include "sysinfo/InfoTable.h"
#include "ModelChecker.h"
#include "base/Error.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kiv;
using kiv::test::CheckModel;

namespace {

// One group row with code "00" and one item row whose parent "00" points at it. Labels keep their
// trailing spaces.
void fill(InfoTable &t)
{
    t.beginRebuild();
    t.append("00", "Application ", "", "");
    t.append("01", "Versi ", "1.0.0.1", "00");
    t.endRebuild();
}

TEST(InfoTable, GroupColourIsTheOriginalPurple)
{
    // 9896087 = 0x970097: blue 0x97, green 0, red 0x97.
    EXPECT_EQ(InfoTable::groupBackground(), QColor(0x97, 0x00, 0x97));
    EXPECT_EQ(InfoTable::groupForeground(), QColor(Qt::white));
    EXPECT_TRUE(InfoTable::groupFont().bold());
    EXPECT_EQ(InfoTable::groupFont().pixelSize(), 11);
}

TEST(InfoTable, GroupRowsCarryColoursAndFontItemRowsDoNot)
{
    InfoTable t;
    const auto checker = CheckModel(&t);
    fill(t);
    // Group roles hold on every column, not only the item column. An item row returns invalid
    // variants for the colour and font roles and false for GroupRowRole.
    for (int col = 0; col < t.columnCount(); ++col) {
        const QModelIndex group = t.index(0, col);
        EXPECT_EQ(t.data(group, Qt::BackgroundRole).value<QColor>(), QColor(0x97, 0, 0x97));
        EXPECT_EQ(t.data(group, Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
        EXPECT_TRUE(t.data(group, Qt::FontRole).value<QFont>().bold());
        EXPECT_TRUE(t.data(group, InfoTable::GroupRowRole).toBool());

        const QModelIndex item = t.index(1, col);
        EXPECT_FALSE(t.data(item, Qt::BackgroundRole).isValid());
        EXPECT_FALSE(t.data(item, Qt::ForegroundRole).isValid());
        EXPECT_FALSE(t.data(item, Qt::FontRole).isValid());
        EXPECT_FALSE(t.data(item, InfoTable::GroupRowRole).toBool());
    }
}

TEST(InfoTable, ShowsItemAndValueWithCentredTitles)
{
    InfoTable t;
    const auto checker = CheckModel(&t);
    fill(t);
    ASSERT_EQ(t.columnCount(), 2);
    EXPECT_EQ(t.headerData(0, Qt::Horizontal).toString(), "Item");
    EXPECT_EQ(t.headerData(1, Qt::Horizontal).toString(), "Value");
    EXPECT_EQ(t.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(t.data(t.index(1, 0)).toString(), "Versi ");
    EXPECT_EQ(t.data(t.index(1, 1)).toString(), "1.0.0.1");
    EXPECT_EQ(t.data(t.index(1, 0), InfoTable::ItemIdRole).toString(), "01");
    EXPECT_EQ(t.data(t.index(1, 1), InfoTable::IndukRole).toString(), "00");
}

TEST(InfoTable, IsReadOnlyBetweenRebuilds)
{
    InfoTable t;
    const auto checker = CheckModel(&t);
    fill(t);
    const QModelIndex value = t.index(1, 1);
    EXPECT_FALSE(t.flags(value) & Qt::ItemIsEditable);
    // setData is refused and the value stays. An append outside a rebuild throws Error and adds no
    // row.
    EXPECT_FALSE(t.setData(value, "typed", Qt::EditRole));
    EXPECT_EQ(t.data(value).toString(), "1.0.0.1");
    EXPECT_FALSE(t.isWritable());
    EXPECT_THROW(t.append("01", "x", "y", "00"), Error);
    EXPECT_EQ(t.size(), 2);
}

TEST(InfoTable, CutsEachFieldToItsSize)
{
    InfoTable t;
    const auto checker = CheckModel(&t);
    t.beginRebuild();
    // The id and the parent are cut to 2 characters, the name to 25 and the value to 40. So "123"
    // becomes "12", and 41 'v' plus "tail" become 40 'v'.
    t.append("123", QString(30, 'n'), QString(41, 'v') + "tail", "456");
    t.endRebuild();
    const InfoRow &r = t.row(0);
    EXPECT_EQ(r.item_id, "12");
    EXPECT_EQ(r.item_nm, QString(25, 'n'));
    EXPECT_EQ(r.item_val, QString(40, 'v'));
    EXPECT_EQ(r.induk, "45");
}

TEST(InfoTable, RebuildEmptiesAndResetsViews)
{
    InfoTable t;
    const auto checker = CheckModel(&t);
    fill(t);
    QSignalSpy resets(&t, &QAbstractItemModel::modelReset);
    // The second rebuild replaces the two rows instead of adding to them (2 rows, not 4) and sends
    // exactly one modelReset.
    fill(t);
    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_EQ(resets.count(), 1);
}

TEST(InfoRow, GroupRowIsTheOneWhoseCodeEndsInZero)
{
    EXPECT_TRUE((InfoRow{"30", "Sys. Memory", "", ""}.isGroup()));
    EXPECT_FALSE((InfoRow{"31", "Memory Used", "45%", "30"}.isGroup()));
    // An empty code has no last character, so it is no group row.
    EXPECT_FALSE((InfoRow{"", "", "", ""}.isGroup()));
}

} // namespace
