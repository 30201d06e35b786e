/*
 * Checks Tqor_MemDataSet: cursor moves with Bof and Eof, the Browse, Edit and Insert states,
 * signal order, bookmarks, cached updates and read-only refusal. Each test builds its own set,
 * with the field count given to the constructor.
 */
#include "widgets/qor_MemDataSet.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Rows are added before Open, so a filled set starts at record 0 with values {i, "ri"}.
Tqor_MemDataSet *Filled(Tqor_MemDataSet &data, int records)
{
    for (int i = 0; i < records; ++i)
        data.AddRecord({i, QStringLiteral("r%1").arg(i)});
    data.Open();
    return &data;
}

TEST(MemDataSet, BofAndEofFollowTheMoves)
{
    Tqor_MemDataSet data(2);
    Filled(data, 3);
    struct Step
    {
        const char *move;
        int recNo;
        bool bof, eof;
    };
    // First and Last set their flag at once, but Next from record 2 only sets Eof and keeps RecNo
    // 2; "open" matches no branch and checks the state Open left.
    const Step steps[] = {{"open", 0, true, false},   {"next", 1, false, false},
                          {"next", 2, false, false},  {"next", 2, false, true},
                          {"prior", 1, false, false}, {"first", 0, true, false},
                          {"prior", 0, true, false},  {"last", 2, false, true}};
    for (const Step &s : steps) {
        const QByteArray move(s.move);
        if (move == "next")
            data.Next();
        else if (move == "prior")
            data.Prior();
        else if (move == "first")
            data.First();
        else if (move == "last")
            data.Last();
        EXPECT_EQ(data.RecNo(), s.recNo) << s.move;
        EXPECT_EQ(data.Bof(), s.bof) << s.move;
        EXPECT_EQ(data.Eof(), s.eof) << s.move;
    }
}

TEST(MemDataSet, EmptySetIsAtBothEnds)
{
    Tqor_MemDataSet data(2);
    data.Open();
    EXPECT_TRUE(data.Bof());
    EXPECT_TRUE(data.Eof());
    data.Next();
    EXPECT_TRUE(data.Bof());
    EXPECT_TRUE(data.Eof());
    // Editing an empty set starts a new record.
    data.Edit();
    EXPECT_EQ(data.State(), Tqor_NavDataSet::dsInsert);
}

// Insert after Next places the new record at index 1, ahead of the current one, and Post leaves
// the cursor on it; Append then Cancel adds nothing.
TEST(MemDataSet, InsertPostAndCancel)
{
    Tqor_MemDataSet data(2);
    Filled(data, 2);
    data.Next();
    data.Insert();
    data.SetFieldValue(0, 7);
    data.Post();
    ASSERT_EQ(data.RecordCount(), 3);
    EXPECT_EQ(data.RecordAt(1).at(0), 7);
    EXPECT_EQ(data.RecNo(), 1);
    data.Append();
    data.Cancel();
    EXPECT_EQ(data.RecordCount(), 3);
    EXPECT_EQ(data.State(), Tqor_NavDataSet::dsBrowse);
    // Back in dsBrowse, field writes throw.
    EXPECT_THROW(data.SetFieldValue(0, 1), Tqor_DataSetError);
}

TEST(MemDataSet, NewRecordIsReportedBeforeTheInsertState)
{
    Tqor_MemDataSet data(2);
    Filled(data, 2);
    QStringList order;
    QObject::connect(&data, &Tqor_NavDataSet::DataChange, [&] { order << "data"; });
    QObject::connect(&data, &Tqor_NavDataSet::StateChange, [&] { order << "state"; });
    data.Insert();
    data.Post();
    // Insert reports the new record before its state change; Post reports the state change before
    // the data.
    EXPECT_EQ(order, QStringList({"data", "state", "state", "data"}));
}

// Close and Open return the cursor to record 0, yet the bookmark still finds record 2 until that
// record is deleted.
TEST(MemDataSet, BookmarksSurviveCloseAndOpenButNotDeletion)
{
    Tqor_MemDataSet data(2);
    Filled(data, 3);
    data.Next();
    data.Next();
    const QVariant mark = data.GetBookmark();
    data.Close();
    EXPECT_EQ(data.State(), Tqor_NavDataSet::dsInactive);
    data.Open();
    EXPECT_EQ(data.RecNo(), 0);
    data.GotoBookmark(mark);
    EXPECT_EQ(data.RecNo(), 2);
    data.Delete();
    EXPECT_THROW(data.GotoBookmark(mark), Tqor_DataSetError);
}

// CancelUpdates restores the deleted record (2 left), ApplyUpdates keeps the deletion (1 left);
// both clear the pending flag.
TEST(MemDataSet, CachedUpdatesArePendingUntilAppliedOrCancelled)
{
    Tqor_MemDataSet data(2);
    Filled(data, 2);
    data.SetCachedUpdates(true);
    EXPECT_FALSE(data.UpdatesPending());
    data.Delete();
    EXPECT_TRUE(data.UpdatesPending());
    data.CancelUpdates();
    EXPECT_FALSE(data.UpdatesPending());
    EXPECT_EQ(data.RecordCount(), 2);
    data.Delete();
    data.ApplyUpdates();
    EXPECT_FALSE(data.UpdatesPending());
    EXPECT_EQ(data.RecordCount(), 1);
}

TEST(MemDataSet, ReadOnlySetRefusesChanges)
{
    Tqor_MemDataSet data(2);
    Filled(data, 1);
    data.SetReadOnly(true);
    EXPECT_THROW(data.Edit(), Tqor_DataSetError);
    EXPECT_THROW(data.Insert(), Tqor_DataSetError);
    EXPECT_THROW(data.Delete(), Tqor_DataSetError);
    EXPECT_EQ(data.RecordCount(), 1);
}

} // namespace
