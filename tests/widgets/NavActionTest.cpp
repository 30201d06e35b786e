/*
 * Drives Tqor_DBNavigator through BtnClick, mostly on a NavFixture of three records whose prompts
 * object replays the scripted Answers and records each question in Asked and each beep in Beeps.
 * Per click the bar does nothing on an inactive set, lets BeforeAction veto the click or swap the
 * button, runs a handler set for that button in place of the default action, then reports the
 * button through OnClick. Exceptions from the action or from OnClick are caught inside BtnClick,
 * and a throwing action skips OnClick. Refresh either refreshes in place or reopens at the
 * bookmark, asking first about pending cached updates.
 */
#include "NavTestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Keeps every button OnClick reports, in order, after any change BeforeAction made.
struct ClickLog
{
    QList<Tqor_NavigateBtn> clicks;
    // Replaces any OnClick already set; the lambda captures this, so the log must outlive clicks
    // on the bar.
    void Attach(Tqor_DBNavigator &bar)
    {
        bar.setOnClick([this](QObject *, Tqor_NavigateBtn button) { clicks << button; });
    }
};

TEST(NavigatorActions, MovingButtonsMoveTheRecord)
{
    NavFixture f(4);
    struct Step
    {
        Tqor_NavigateBtn button;
        int recNo;
    };
    // From record 0 of four, each click is followed by the RecNo it must reach.
    const Step steps[] = {{sbNext, 1}, {sbNext, 2}, {sbPrior, 1}, {sbLast, 3}, {sbFirst, 0}};
    for (const Step &s : steps) {
        f.bar.BtnClick(s.button);
        EXPECT_EQ(f.data.RecNo(), s.recNo) << s.button;
    }
}

TEST(NavigatorActions, BeforeActionCanVetoTheActionAndOnClick)
{
    NavFixture f;
    ClickLog log;
    log.Attach(f.bar);
    QList<Tqor_NavigateBtn> asked;
    // canClick arrives true; setting it false stops both the move and the OnClick report.
    f.bar.setBeforeAction([&](QObject *sender, Tqor_NavigateBtn &button, bool &canClick) {
        EXPECT_EQ(sender, &f.bar);
        EXPECT_TRUE(canClick);
        asked << button;
        canClick = false;
    });
    f.bar.BtnClick(sbNext);
    EXPECT_EQ(asked, QList<Tqor_NavigateBtn>({sbNext}));
    EXPECT_EQ(f.data.RecNo(), 0);
    EXPECT_TRUE(log.clicks.isEmpty());
}

TEST(NavigatorActions, BeforeActionCanChangeDeleteIntoEdit)
{
    NavFixture f;
    ClickLog log;
    log.Attach(f.bar);
    // The button is passed by reference, so BeforeAction can swap it: the bar then edits instead
    // of deleting, with no delete beep, and OnClick reports sbEdit, not the button pressed.
    f.bar.setBeforeAction([](QObject *, Tqor_NavigateBtn &button, bool &) {
        if (button == sbDelete)
            button = sbEdit;
    });
    f.bar.BtnClick(sbDelete);
    EXPECT_EQ(f.data.State(), Tqor_NavDataSet::dsEdit);
    EXPECT_EQ(f.data.RecordCount(), 3);
    EXPECT_EQ(f.prompts->Beeps, 0);
    EXPECT_EQ(log.clicks, QList<Tqor_NavigateBtn>({sbEdit}));
}

TEST(NavigatorActions, NothingHappensOnAnInactiveDataSet)
{
    NavFixture f;
    ClickLog log;
    log.Attach(f.bar);
    bool asked = false;
    f.bar.setBeforeAction([&](QObject *, Tqor_NavigateBtn &, bool &) { asked = true; });
    // On a closed set BtnClick returns before BeforeAction or OnClick.
    f.data.Close();
    f.bar.BtnClick(sbFirst);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(log.clicks.isEmpty());
}

TEST(NavigatorActions, DeleteAsksBeepsAndObeysTheAnswer)
{
    struct Case
    {
        const char *name;
        bool confirmDelete;
        QString confirmDelMsg;
        QMessageBox::StandardButton answer;
        int asked;
        QString question;
        int recordsLeft;
    };
    // Only Yes deletes; No, and NoButton as from a closed box, keep all three records. An empty
    // ConfirmDelMsg falls back to the standard question, and with confirmation off no question is
    // asked. OnClick reports sbDelete even when the delete is refused.
    const Case cases[] = {
        {"answered No", true, "", QMessageBox::No, 1, "Delete a record?", 3},
        {"answered Yes", true, "", QMessageBox::Yes, 1, "Delete a record?", 2},
        {"own question", true, "Hapus pesan?", QMessageBox::Yes, 1, "Hapus pesan?", 2},
        {"box closed", true, "", QMessageBox::NoButton, 1, "Delete a record?", 3},
        {"no confirmation", false, "", QMessageBox::No, 0, "", 2},
    };
    for (const Case &c : cases) {
        NavFixture f;
        ClickLog log;
        log.Attach(f.bar);
        f.bar.setConfirmDelete(c.confirmDelete);
        f.bar.setConfirmDelMsg(c.confirmDelMsg);
        f.prompts->Answers = {c.answer};
        f.bar.BtnClick(sbDelete);
        // The beep comes with every delete click, asked or not.
        EXPECT_EQ(f.prompts->Beeps, 1) << c.name;
        ASSERT_EQ(f.prompts->Asked.size(), c.asked) << c.name;
        if (c.asked) {
            const auto &q = f.prompts->Asked.first();
            EXPECT_EQ(q.text, c.question) << c.name;
            EXPECT_EQ(q.caption, "Confirm") << c.name;
            EXPECT_EQ(q.icon, QMessageBox::Warning) << c.name;
            EXPECT_EQ(q.buttons, QMessageBox::Yes | QMessageBox::No) << c.name;
            // No is the default, so pressing Enter keeps the record.
            EXPECT_EQ(q.defaultButton, QMessageBox::No) << c.name;
        }
        EXPECT_EQ(f.data.RecordCount(), c.recordsLeft) << c.name;
        EXPECT_EQ(log.clicks, QList<Tqor_NavigateBtn>({sbDelete})) << c.name;
    }
}

// Without setPrompts the bar shows a real modal QMessageBox; BtnClick blocks in its event loop, so
// a 10 ms timer finds the box, records its text, title, buttons and default, and clicks No.
TEST(NavigatorActions, RealConfirmationBoxAnsweredNoKeepsTheRecord)
{
    Tqor_MemDataSet data(1);
    data.AddRecord({1});
    data.AddRecord({2});
    data.Open();
    Tqor_DBNavigator bar;
    bar.setDataSource(&data);
    bar.show();
    QString text, title;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButtons buttons;
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The timer keeps firing until BtnClick returns; answered keeps the box from being handled
        // twice.
        if (!box || answered)
            return;
        answered = true;
        text = box->text();
        title = box->windowTitle();
        buttons = box->standardButtons();
        defaultButton = box->standardButton(box->defaultButton());
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->parentWidget(), &bar);
        box->button(QMessageBox::No)->click();
    });
    poll.start(10);
    bar.BtnClick(sbDelete);
    poll.stop();
    ASSERT_TRUE(answered);
    EXPECT_EQ(text, "Delete a record?");
    EXPECT_EQ(title, "Confirm");
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(defaultButton, QMessageBox::No);
    EXPECT_EQ(data.RecordCount(), 2);
}

TEST(NavigatorActions, HandlersReplaceTheDefaultActions)
{
    struct Case
    {
        Tqor_NavigateBtn button;
        const char *handler;
    };
    // With every handler set, each button calls only its own handler and the set is untouched:
    // still dsEdit, three records, no beep. sbInsert calls the append handler, and sbDelete skips
    // the beep and confirmation entirely.
    const Case cases[] = {{sbInsert, "append"}, {sbDelete, "delete"},   {sbPost, "post"},
                          {sbCancel, "cancel"}, {sbRefresh, "refresh"}, {sbFilter, "filter"},
                          {sbFind, "find"},     {sbPrint, "print"},     {sbExport, "export"}};
    for (const Case &c : cases) {
        NavFixture f;
        f.data.Edit(); // so that post and cancel would change something
        QStringList called;
        // Both lambdas capture called by reference, so the handlers must not run after this
        // iteration.
        auto note = [&called](const char *name) {
            return [&called, name](QObject *) { called << name; };
        };
        f.bar.setOnAppendRecord(note("append"));
        f.bar.setOnDeleteRecord(note("delete"));
        f.bar.setOnPostData(note("post"));
        f.bar.setOnCancelData(note("cancel"));
        f.bar.setOnRefreshData(note("refresh"));
        f.bar.setOnFilterData(note("filter"));
        f.bar.setOnFindData(note("find"));
        f.bar.setOnPrintData(note("print"));
        f.bar.setOnExportData(note("export"));
        f.bar.BtnClick(c.button);
        EXPECT_EQ(called, QStringList({c.handler})) << c.handler;
        EXPECT_EQ(f.data.State(), Tqor_NavDataSet::dsEdit) << c.handler;
        EXPECT_EQ(f.data.RecordCount(), 3) << c.handler;
        EXPECT_EQ(f.prompts->Beeps, 0) << c.handler;
    }
}

TEST(NavigatorActions, InsertTypeChoosesInsertOrAppend)
{
    for (auto type : {Tqor_DBNavigator::tiInsert, Tqor_DBNavigator::tiAppend}) {
        NavFixture f;
        f.bar.setInsertType(type);
        f.bar.BtnClick(sbNext);
        f.bar.BtnClick(sbInsert);
        f.data.SetFieldValue(0, 999);
        f.bar.BtnClick(sbPost);
        // From record 1, tiInsert puts the new record at index 1, ahead of the current one;
        // tiAppend puts it last, at index 3.
        const int at = type == Tqor_DBNavigator::tiInsert ? 1 : 3;
        ASSERT_EQ(f.data.RecordCount(), 4);
        EXPECT_EQ(f.data.RecordAt(at).at(0), 999) << type;
    }
}

TEST(NavigatorActions, CopyInsertsACopyAndLeavesItInInsertMode)
{
    NavFixture f;
    QList<bool> edits;
    f.bar.setOnEditRecord([&](QObject *, bool isCopy) { edits << isCopy; });
    f.bar.BtnClick(sbNext);
    // Copy on record 1 fills the insert with that record's values (101, "record 1") and tells
    // OnEditRecord isCopy true; after Post the copy sits at index 1 and the original at 2.
    f.bar.BtnClick(sbCopy);
    EXPECT_EQ(f.data.State(), Tqor_NavDataSet::dsInsert);
    EXPECT_EQ(f.data.FieldValue(0), 101);
    EXPECT_EQ(f.data.FieldValue(1), "record 1");
    EXPECT_EQ(edits, QList<bool>({true}));
    f.data.Post();
    EXPECT_EQ(f.data.RecordCount(), 4);
    EXPECT_EQ(f.data.RecordAt(1), f.data.RecordAt(2));
}

// Without handlers, Cancel drops the unposted change and Post stores it and returns to dsBrowse.
TEST(NavigatorActions, EditPostAndCancelWithoutHandlers)
{
    NavFixture f;
    f.bar.BtnClick(sbEdit);
    EXPECT_EQ(f.data.State(), Tqor_NavDataSet::dsEdit);
    f.data.SetFieldValue(1, "changed");
    f.bar.BtnClick(sbCancel);
    EXPECT_EQ(f.data.RecordAt(0).at(1), "record 0");
    f.bar.BtnClick(sbEdit);
    f.data.SetFieldValue(1, "changed");
    f.bar.BtnClick(sbPost);
    EXPECT_EQ(f.data.RecordAt(0).at(1), "changed");
    EXPECT_EQ(f.data.State(), Tqor_NavDataSet::dsBrowse);
}

TEST(NavigatorActions, EditHandlerIsToldItIsNoCopy)
{
    NavFixture f;
    QList<bool> edits;
    // A set OnEditRecord replaces the default edit, so the set stays in dsBrowse.
    f.bar.setOnEditRecord([&](QObject *, bool isCopy) { edits << isCopy; });
    f.bar.BtnClick(sbEdit);
    EXPECT_EQ(edits, QList<bool>({false}));
    EXPECT_EQ(f.data.State(), Tqor_NavDataSet::dsBrowse);
}

// A data set whose post always fails validation.
class RejectingDataSet : public Tqor_MemDataSet
{
public:
    using Tqor_MemDataSet::Tqor_MemDataSet;
    // Every post throws, so the set cannot leave dsEdit through Post.
    void Post() override { throw Tqor_DataSetError("field msg must not be empty"); }
};

TEST(NavigatorActions, FailingActionIsSwallowedAndSkipsOnClick)
{
    RejectingDataSet data(2);
    data.AddRecord({1, "a"});
    data.Open();
    Tqor_DBNavigator bar;
    bar.setDataSource(&data);
    ClickLog log;
    log.Attach(bar);
    bar.BtnClick(sbEdit);
    // The error is caught in BtnClick and OnClick is skipped for sbPost, leaving only the earlier
    // sbEdit in the log.
    EXPECT_NO_THROW(bar.BtnClick(sbPost));
    EXPECT_EQ(data.State(), Tqor_NavDataSet::dsEdit);
    EXPECT_EQ(log.clicks, QList<Tqor_NavigateBtn>({sbEdit}));
}

TEST(NavigatorActions, FailingOnClickIsSwallowed)
{
    NavFixture f;
    f.bar.setOnClick([](QObject *, Tqor_NavigateBtn) { throw std::runtime_error("handler"); });
    // The move happened before OnClick threw, so RecNo is 1 despite the exception.
    EXPECT_NO_THROW(f.bar.BtnClick(sbNext));
    EXPECT_EQ(f.data.RecNo(), 1);
}

// Records the calls that tell refreshing in place from reopening.
class TracingDataSet : public Tqor_MemDataSet
{
public:
    // FClassName sets what ClassName reports, which picks the bar's refresh path; each override
    // appends its name to Calls before delegating.
    TracingDataSet(const QString &className, int fields)
        : Tqor_MemDataSet(fields), FClassName(className)
    {
    }
    QString ClassName() const override { return FClassName; }
    void Refresh() override
    {
        Calls << "Refresh";
        Tqor_MemDataSet::Refresh();
    }
    void Close() override
    {
        Calls << "Close";
        Tqor_MemDataSet::Close();
    }
    void Open() override
    {
        Calls << "Open";
        Tqor_MemDataSet::Open();
    }
    void GotoBookmark(const QVariant &bookmark) override
    {
        Calls << "GotoBookmark";
        // LoseBookmarks makes the return to the bookmark fail after a reopen.
        if (LoseBookmarks)
            throw Tqor_DataSetError("Record not found");
        Tqor_MemDataSet::GotoBookmark(bookmark);
    }
    void ApplyUpdates() override
    {
        Calls << "ApplyUpdates";
        // FailApply makes ApplyUpdates throw before the base applies anything, so the deletion
        // stays pending.
        if (FailApply)
            throw Tqor_DataSetError("disk full");
        Tqor_MemDataSet::ApplyUpdates();
    }
    void CancelUpdates() override
    {
        Calls << "CancelUpdates";
        Tqor_MemDataSet::CancelUpdates();
    }

    QStringList Calls;
    bool LoseBookmarks = false;
    bool FailApply = false;

private:
    QString FClassName;
};

struct RefreshFixture
{
    // Starts each test on record 2 of three with an empty Calls trace and the bar wired to a
    // ScriptedPrompts.
    explicit RefreshFixture(const QString &className) : data(className, 1)
    {
        for (int i = 0; i < 3; ++i)
            data.AddRecord({i});
        auto scripted = std::make_unique<ScriptedPrompts>();
        // setPrompts takes ownership, so the raw pointer is taken before the move and is valid
        // only while bar lives.
        prompts = scripted.get();
        bar.setPrompts(std::move(scripted));
        data.Open();
        bar.setDataSource(&data);
        data.Next();
        data.Next();
        data.Calls.clear();
    }
    TracingDataSet data;
    Tqor_DBNavigator bar;
    ScriptedPrompts *prompts;
};

TEST(NavigatorActions, RefreshInPlaceOnlyForTheTwoKnownClasses)
{
    struct Case
    {
        const char *className;
        QStringList calls;
    };
    // Only the names TkbmMemTable and TADQuery refresh in place; every other name, the set's own
    // class included, is closed, reopened and returned to its bookmark. Either way the cursor ends
    // on record 2 in dsBrowse.
    const Case cases[] = {{"TkbmMemTable", {"Refresh"}},
                          {"TADQuery", {"Refresh"}},
                          {"Tqor_MemDataSet", {"Close", "Open", "GotoBookmark"}},
                          {"QSqlTableModel", {"Close", "Open", "GotoBookmark"}}};
    for (const Case &c : cases) {
        RefreshFixture f(c.className);
        f.bar.BtnClick(sbRefresh);
        EXPECT_EQ(f.data.Calls, c.calls) << c.className;
        EXPECT_EQ(f.data.RecNo(), 2) << c.className;
        EXPECT_EQ(f.data.State(), Tqor_NavDataSet::dsBrowse) << c.className;
    }
}

TEST(NavigatorActions, ReopenPostsAPendingEditFirst)
{
    RefreshFixture f("TZQuery");
    f.data.Edit();
    f.data.SetFieldValue(0, 42);
    // The pending edit is posted before Close, so 42 survives the reopen.
    f.bar.ReopenAtCurrent();
    EXPECT_EQ(f.data.RecordAt(2).at(0), 42);
    EXPECT_EQ(f.data.RecNo(), 2);
}

TEST(NavigatorActions, ReopenGoesToTheFirstRecordWhenTheBookmarkIsLost)
{
    RefreshFixture f("TZQuery");
    f.data.LoseBookmarks = true;
    // The failed GotoBookmark is caught and the cursor is left on record 0 in dsBrowse.
    f.bar.ReopenAtCurrent();
    EXPECT_EQ(f.data.RecNo(), 0);
    EXPECT_EQ(f.data.State(), Tqor_NavDataSet::dsBrowse);
}

TEST(NavigatorActions, ReopenAsksAboutPendingCachedUpdates)
{
    struct Case
    {
        const char *name;
        QMessageBox::StandardButton answer;
        bool failApply;
        QStringList calls;
        int records;
        int questions;
    };
    // With one cached deletion pending the reopen asks Yes, No or Cancel: Yes applies then reopens
    // (2 records), No cancels then reopens (3 records), Cancel stops, and a failed apply shows a
    // critical Ok message and stops before Close.
    const Case cases[] = {
        {"Yes applies",
         QMessageBox::Yes,
         false,
         {"ApplyUpdates", "Close", "Open", "GotoBookmark"},
         2,
         1},
        {"No cancels",
         QMessageBox::No,
         false,
         {"CancelUpdates", "Close", "Open", "GotoBookmark"},
         3,
         1},
        {"Cancel stops", QMessageBox::Cancel, false, {}, 2, 1},
        {"failed apply stops", QMessageBox::Yes, true, {"ApplyUpdates"}, 2, 2},
    };
    for (const Case &c : cases) {
        RefreshFixture f("TZQuery");
        f.data.SetCachedUpdates(true);
        f.data.Delete();
        f.data.FailApply = c.failApply;
        f.data.Calls.clear();
        // The Ok answer is used only by the error message after a failed apply.
        f.prompts->Answers = {c.answer, QMessageBox::Ok};
        f.bar.ReopenAtCurrent();
        EXPECT_EQ(f.data.Calls, c.calls) << c.name;
        EXPECT_EQ(f.data.RecordCount(), c.records) << c.name;
        ASSERT_EQ(f.prompts->Asked.size(), c.questions) << c.name;
        const auto &q = f.prompts->Asked.at(0);
        EXPECT_EQ(q.text, "Do you really want to save a changes on the Database Server?");
        EXPECT_EQ(q.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (c.questions == 2) {
            const auto &e = f.prompts->Asked.at(1);
            EXPECT_EQ(e.text, "Can't save a data! Check a Server connection or data validation.");
            EXPECT_EQ(e.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            EXPECT_EQ(e.icon, QMessageBox::Critical);
            EXPECT_EQ(f.data.State(), Tqor_NavDataSet::dsBrowse);
        }
    }
}

TEST(NavigatorActions, ExtraButtonsDoNothingButReportTheClick)
{
    NavFixture f;
    ClickLog log;
    log.Attach(f.bar);
    // None of these has a default action, yet OnClick reports each of the five clicks.
    for (auto kind : {sbChoice, sbDownload, sbClear, sbSync, sbFilter})
        f.bar.BtnClick(kind);
    EXPECT_EQ(f.data.RecNo(), 0);
    EXPECT_EQ(f.data.State(), Tqor_NavDataSet::dsBrowse);
    EXPECT_EQ(log.clicks.size(), 5);
}

} // namespace
