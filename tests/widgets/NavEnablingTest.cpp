/*
 * Checks which navigator buttons are enabled. UpdateForData and UpdateForEditing each own a table
 * of buttons and must set exactly those, leaving the rest alone; UpdateForActive runs both, or
 * turns every button off when the set is closed, the bar disabled or no data source is set. The
 * later tests show the bar keeps its buttons current by itself after clicks, Close and Open,
 * enabling and the destruction of its data set.
 */
#include "NavTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using Expected = std::map<Tqor_NavigateBtn, bool>;

// Sets every button by index, all Tqor_NavigateBtnCount kinds.
void SetAll(Tqor_DBNavigator &bar, bool enabled)
{
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k)
        bar.Buttons(static_cast<Tqor_NavigateBtn>(k))->setEnabled(enabled);
}

// Runs one update routine from both starting states and checks that it sets
// exactly the buttons of its table to the expected values and leaves the rest.
void CheckRoutine(Tqor_DBNavigator &bar, const std::function<void()> &routine,
                  const Expected &expected, const std::string &scenario)
{
    // Starting from all off and from all on exposes both a button the routine forgets to set and
    // one it touches outside its table.
    for (bool start : {false, true}) {
        SetAll(bar, start);
        routine();
        for (int k = 0; k < Tqor_NavigateBtnCount; ++k) {
            const auto kind = static_cast<Tqor_NavigateBtn>(k);
            const auto it = expected.find(kind);
            // A button not in the table must keep its starting value.
            const bool want = it == expected.end() ? start : it->second;
            EXPECT_EQ(bar.Buttons(kind)->isEnabled(), want)
                << scenario << ", button " << k << ", all buttons " << start << " before";
        }
    }
}

// forData and forEditing list the buttons each routine owns with the state expected; sbCopy,
// sbDelete and the extra buttons are in both, so whichever routine runs last decides them.
struct Scenario
{
    const char *name;
    int records;
    std::function<void(NavFixture &)> setup;
    Expected forData;
    Expected forEditing;
};

// Each scenario gives a record count and a setup run on a fresh NavFixture; the cursor starts at
// record 0, which is why sbFirst and sbPrior stay off in the data table unless a setup moves it.
const Scenario Scenarios[] = {
    {"empty open set",
     0,
     [](NavFixture &) {},
     {{sbFirst, false},
      {sbPrior, false},
      {sbNext, false},
      {sbLast, false},
      {sbCopy, false},
      {sbDelete, false},
      {sbFilter, true},
      {sbFind, true},
      {sbPrint, true},
      {sbExport, true},
      {sbDownload, true},
      {sbChoice, false},
      {sbClear, false},
      {sbSync, true}},
     {{sbInsert, true},
      {sbCopy, true},
      {sbEdit, true},
      {sbDelete, true},
      {sbPost, false},
      {sbCancel, false},
      {sbRefresh, true},
      {sbFilter, true},
      {sbFind, true},
      {sbPrint, true},
      {sbExport, true},
      {sbClear, true},
      {sbChoice, false},
      {sbDownload, true},
      {sbSync, true}}},
    {"browsing at the first record",
     3,
     [](NavFixture &) {},
     {{sbFirst, false},
      {sbPrior, false},
      {sbNext, true},
      {sbLast, true},
      {sbCopy, true},
      {sbDelete, true},
      {sbFilter, true},
      {sbFind, true},
      {sbPrint, true},
      {sbExport, true},
      {sbDownload, true},
      {sbChoice, true},
      {sbClear, true},
      {sbSync, true}},
     {{sbInsert, true},
      {sbCopy, true},
      {sbEdit, true},
      {sbDelete, true},
      {sbPost, false},
      {sbCancel, false},
      {sbRefresh, true},
      {sbFilter, true},
      {sbFind, true},
      {sbPrint, true},
      {sbExport, true},
      {sbClear, true},
      {sbChoice, true},
      {sbDownload, true},
      {sbSync, true}}},
    {"browsing past the last record",
     3,
     [](NavFixture &f) {
         // Next from the last record sets Eof, which is what turns sbNext and sbLast off.
         f.data.Last();
         f.data.Next();
     },
     {{sbFirst, true},
      {sbPrior, true},
      {sbNext, false},
      {sbLast, false},
      {sbCopy, true},
      {sbDelete, true},
      {sbFilter, true},
      {sbFind, true},
      {sbPrint, true},
      {sbExport, true},
      {sbDownload, true},
      {sbChoice, true},
      {sbClear, true},
      {sbSync, true}},
     {{sbInsert, true},
      {sbCopy, true},
      {sbEdit, true},
      {sbDelete, true},
      {sbPost, false},
      {sbCancel, false},
      {sbRefresh, true},
      {sbFilter, true},
      {sbFind, true},
      {sbPrint, true},
      {sbExport, true},
      {sbClear, true},
      {sbChoice, true},
      {sbDownload, true},
      {sbSync, true}}},
    {"editing the middle record",
     3,
     [](NavFixture &f) {
         // Away from both ends every moving button is on, while the edit turns off every
         // editing-table button but Post, Cancel and Refresh.
         f.data.Next();
         f.data.Edit();
     },
     {{sbFirst, true},
      {sbPrior, true},
      {sbNext, true},
      {sbLast, true},
      {sbCopy, true},
      {sbDelete, true},
      {sbFilter, true},
      {sbFind, true},
      {sbPrint, true},
      {sbExport, true},
      {sbDownload, true},
      {sbChoice, true},
      {sbClear, true},
      {sbSync, true}},
     {{sbInsert, false},
      {sbCopy, false},
      {sbEdit, false},
      {sbDelete, false},
      {sbPost, true},
      {sbCancel, true},
      {sbRefresh, true},
      {sbFilter, false},
      {sbFind, false},
      {sbPrint, false},
      {sbExport, false},
      {sbClear, false},
      {sbChoice, false},
      {sbDownload, false},
      {sbSync, false}}},
    {"read-only set",
     3,
     [](NavFixture &f) { f.data.SetReadOnly(true); },
     {{sbFirst, false},
      {sbPrior, false},
      {sbNext, true},
      {sbLast, true},
      {sbCopy, false},
      {sbDelete, false},
      {sbFilter, true},
      {sbFind, true},
      {sbPrint, true},
      {sbExport, true},
      {sbDownload, true},
      {sbChoice, false},
      {sbClear, false},
      {sbSync, true}},
     {{sbInsert, false},
      {sbCopy, false},
      {sbEdit, false},
      {sbDelete, false},
      {sbPost, false},
      {sbCancel, false},
      {sbRefresh, true},
      {sbFilter, true},
      {sbFind, true},
      {sbPrint, true},
      {sbExport, true},
      {sbClear, true},
      {sbChoice, true},
      {sbDownload, false},
      {sbSync, false}}},
    {"adding, deleting and editing switched off",
     3,
     [](NavFixture &f) {
         // Switching these off clears Insert, Copy, Edit and Delete in the editing table, and in
         // the data table also sbClear and sbSync, while sbChoice stays on.
         f.bar.setEnabled_Add(false);
         f.bar.setEnabled_Del(false);
         f.bar.setEnabled_Edit(false);
     },
     {{sbFirst, false},
      {sbPrior, false},
      {sbNext, true},
      {sbLast, true},
      {sbCopy, false},
      {sbDelete, false},
      {sbFilter, true},
      {sbFind, true},
      {sbPrint, true},
      {sbExport, true},
      {sbDownload, true},
      {sbChoice, true},
      {sbClear, false},
      {sbSync, false}},
     {{sbInsert, false},
      {sbCopy, false},
      {sbEdit, false},
      {sbDelete, false},
      {sbPost, false},
      {sbCancel, false},
      {sbRefresh, true},
      {sbFilter, true},
      {sbFind, true},
      {sbPrint, true},
      {sbExport, true},
      {sbClear, true},
      {sbChoice, true},
      {sbDownload, true},
      {sbSync, true}}},
};

TEST(NavigatorEnabling, UpdateForDataAndUpdateForEditingTables)
{
    for (const Scenario &s : Scenarios) {
        NavFixture f(s.records);
        // Both routines run on the same fixture; SetAll inside CheckRoutine wipes what one left
        // before the other runs.
        s.setup(f);
        CheckRoutine(
            f.bar, [&] { f.bar.UpdateForData(); }, s.forData,
            std::string(s.name) + ", UpdateForData");
        CheckRoutine(
            f.bar, [&] { f.bar.UpdateForEditing(); }, s.forEditing,
            std::string(s.name) + ", UpdateForEditing");
    }
}

TEST(NavigatorEnabling, UpdateForActiveRunsBothTablesOrDisablesEverything)
{
    struct Case
    {
        const char *name;
        std::function<void(NavFixture &)> setup;
        bool anyEnabled;
    };
    // Each case starts with every button on; any of the three blocking conditions must leave them
    // all off.
    const Case cases[] = {
        {"open and enabled", [](NavFixture &) {}, true},
        {"data set closed", [](NavFixture &f) { f.data.Close(); }, false},
        {"bar disabled", [](NavFixture &f) { f.bar.setEnabled(false); }, false},
        {"no data source", [](NavFixture &f) { f.bar.setDataSource(nullptr); }, false},
    };
    for (const Case &c : cases) {
        NavFixture f;
        c.setup(f);
        SetAll(f.bar, true);
        f.bar.UpdateForActive();
        for (int k = 0; k < Tqor_NavigateBtnCount; ++k) {
            const auto kind = static_cast<Tqor_NavigateBtn>(k);
            if (!c.anyEnabled) {
                EXPECT_FALSE(f.bar.Buttons(kind)->isEnabled()) << c.name << ", button " << k;
            }
        }
        if (c.anyEnabled) {
            // Data table then editing table: the editing rule wins for shared buttons.
            EXPECT_FALSE(f.bar.Buttons(sbFirst)->isEnabled());
            EXPECT_TRUE(f.bar.Buttons(sbNext)->isEnabled());
            EXPECT_FALSE(f.bar.Buttons(sbPost)->isEnabled());
            EXPECT_TRUE(f.bar.Buttons(sbInsert)->isEnabled());
        }
    }
}

TEST(NavigatorEnabling, NotificationsKeepTheButtonsCurrent)
{
    // No routine is called directly: the bar reapplies its tables on its own after clicks, state
    // changes, Close, which turns everything off, and Open.
    NavFixture f;
    auto enabled = [&f](Tqor_NavigateBtn kind) { return f.bar.Buttons(kind)->isEnabled(); };
    EXPECT_FALSE(enabled(sbPrior));
    f.bar.BtnClick(sbNext);
    EXPECT_TRUE(enabled(sbPrior));

    f.bar.BtnClick(sbInsert);
    EXPECT_EQ(f.data.State(), Tqor_NavDataSet::dsInsert);
    EXPECT_TRUE(enabled(sbPost));
    EXPECT_TRUE(enabled(sbCancel));
    EXPECT_FALSE(enabled(sbInsert));
    EXPECT_FALSE(enabled(sbEdit));
    EXPECT_FALSE(enabled(sbDelete));

    f.bar.BtnClick(sbPost);
    EXPECT_EQ(f.data.State(), Tqor_NavDataSet::dsBrowse);
    EXPECT_FALSE(enabled(sbPost));
    EXPECT_TRUE(enabled(sbInsert));
    EXPECT_TRUE(enabled(sbDelete));

    f.data.Close();
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k)
        EXPECT_FALSE(f.bar.Buttons(static_cast<Tqor_NavigateBtn>(k))->isEnabled()) << k;
    f.data.Open();
    EXPECT_TRUE(enabled(sbNext));
    EXPECT_TRUE(enabled(sbRefresh));
}

TEST(NavigatorEnabling, InsertOnAnEmptySetEnablesOnlyPostingButtons)
{
    NavFixture f(0);
    // Inserting into an empty set turns off Insert, Edit and Delete, which the empty browsing
    // state had on.
    f.bar.BtnClick(sbInsert);
    EXPECT_TRUE(f.bar.Buttons(sbPost)->isEnabled());
    EXPECT_TRUE(f.bar.Buttons(sbCancel)->isEnabled());
    EXPECT_FALSE(f.bar.Buttons(sbInsert)->isEnabled());
    EXPECT_FALSE(f.bar.Buttons(sbEdit)->isEnabled());
    EXPECT_FALSE(f.bar.Buttons(sbDelete)->isEnabled());
}

TEST(NavigatorEnabling, DisablingTheBarDisablesAllAndEnablingRestores)
{
    NavFixture f;
    f.bar.setEnabled(false);
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k)
        EXPECT_FALSE(f.bar.Buttons(static_cast<Tqor_NavigateBtn>(k))->isEnabled()) << k;
    // Re-enabling reapplies the tables rather than turning all on, so sbPrior stays off at record
    // 0.
    f.bar.setEnabled(true);
    EXPECT_TRUE(f.bar.Buttons(sbNext)->isEnabled());
    EXPECT_FALSE(f.bar.Buttons(sbPrior)->isEnabled());
}

TEST(NavigatorEnabling, DestroyedDataSetIsLetGo)
{
    // Destroying the set clears the bar's data source and turns its buttons off, so the bar keeps
    // no pointer to the freed set.
    Tqor_DBNavigator bar;
    {
        Tqor_MemDataSet data(1);
        data.AddRecord({1});
        data.Open();
        bar.setDataSource(&data);
        EXPECT_TRUE(bar.Buttons(sbInsert)->isEnabled());
    }
    EXPECT_EQ(bar.dataSource(), nullptr);
    EXPECT_FALSE(bar.Buttons(sbInsert)->isEnabled());
    bar.BtnClick(sbNext); // nothing to act on, nothing happens
}

} // namespace
