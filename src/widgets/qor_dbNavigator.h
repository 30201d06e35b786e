#pragma once

#include "widgets/qor_BtnType.h"
#include "widgets/qor_NavDataSet.h"
#include "widgets/qor_NavPrompts.h"
#include "widgets/qor_NavRepeatTimer.h"

#include <QAbstractButton>
#include <QImage>
#include <QMetaObject>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class Tqor_DBNavigator;

// A set of button kinds, one bit per ordinal.
class Tqor_ButtonSet
{
public:
    constexpr Tqor_ButtonSet() = default;
    constexpr explicit Tqor_ButtonSet(quint32 bits) : FBits(bits & AllBits) {}
    Tqor_ButtonSet(std::initializer_list<Tqor_NavigateBtn> kinds)
    {
        for (Tqor_NavigateBtn kind : kinds)
            FBits |= 1u << kind;
    }
    // The kinds from 'first' to 'last', both included.
    static Tqor_ButtonSet Range(Tqor_NavigateBtn first, Tqor_NavigateBtn last)
    {
        Tqor_ButtonSet set;
        for (int k = first; k <= last; ++k)
            set.FBits |= 1u << k;
        return set;
    }
    bool contains(Tqor_NavigateBtn kind) const { return FBits & (1u << kind); }
    quint32 bits() const { return FBits; }
    bool operator==(const Tqor_ButtonSet &other) const { return FBits == other.FBits; }
    bool operator!=(const Tqor_ButtonSet &other) const { return FBits != other.FBits; }

private:
    static constexpr quint32 AllBits = (1u << Tqor_NavigateBtnCount) - 1;
    quint32 FBits = 0;
};

// Styles of a navigator button.
enum Tqor_NavButtonStyleFlag {
    nsAllowTimer = 0x1, // the button repeats its click while held
    nsFocusRect = 0x2,  // declared for completeness; nothing consults it
};
Q_DECLARE_FLAGS(Tqor_NavButtonStyle, Tqor_NavButtonStyleFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(Tqor_NavButtonStyle)

// Hears of the data set's changes on behalf of the bar: it tracks whether the
// data set is open and whether it is editing, and tells the bar which of the
// three kinds of change happened.
class Tqor_NavDataLink : public QObject
{
    Q_OBJECT

public:
    explicit Tqor_NavDataLink(Tqor_DBNavigator *navigator);
    ~Tqor_NavDataLink() override;

    Tqor_NavDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(Tqor_NavDataSet *dataSet);
    bool Active() const { return FActive; }
    bool Editing() const { return FEditing; }

protected:
    virtual void ActiveChanged();
    virtual void DataSetChanged();
    virtual void EditingChanged();

private:
    void UpdateState();
    void DataEvent();
    void Detach();

    Tqor_DBNavigator *FNavigator;
    Tqor_NavDataSet *FDataSet = nullptr;
    QMetaObject::Connection FStateConnection;
    QMetaObject::Connection FDataConnection;
    QMetaObject::Connection FDestroyedConnection;
    bool FActive = false;
    bool FEditing = false;
};

// One button of the bar: a flat-capable speed button that paints its glyph
// (normal or disabled image) and caption, the bar's focus mark, and repeats
// its click while held when its style allows it.
class Tqor_NavButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit Tqor_NavButton(Tqor_DBNavigator *navigator);
    ~Tqor_NavButton() override;

    Tqor_NavigateBtn Index() const { return FIndex; }
    void setIndex(Tqor_NavigateBtn index) { FIndex = index; }
    Tqor_NavButtonStyle NavStyle() const { return FNavStyle; }
    void setNavStyle(Tqor_NavButtonStyle style) { FNavStyle = style; }

    // A picture of numGlyphs images side by side: normal, then disabled.
    void setGlyph(const QImage &picture, int numGlyphs);
    QImage glyph() const { return FGlyph; }
    int numGlyphs() const { return FNumGlyphs; }
    void setGlyphLayout(int layout);
    void setFlat(bool flat);
    bool isFlat() const { return FFlat; }

    // The repeat timer, made on the first press of a repeating button.
    Tqor_NavRepeatTimer *RepeatTimer() const { return FRepeatTimer.get(); }

    QSize sizeHint() const override { return {22, 20}; }

signals:
    // A mouse button went down on the button.
    void MouseDown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void RepeatTick();

    Tqor_DBNavigator *FNavigator;
    Tqor_NavigateBtn FIndex = sbFirst;
    Tqor_NavButtonStyle FNavStyle;
    std::unique_ptr<Tqor_NavRepeatTimer> FRepeatTimer;
    QImage FGlyph;
    int FNumGlyphs = 1;
    int FGlyphLayout = 0;
    bool FFlat = false;
};

// The record navigator bar: up to 19 buttons that move through and edit the
// records of the data set behind it and enable themselves from its state.
class Tqor_DBNavigator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int VisibleButtons READ visibleButtonBits WRITE setVisibleButtonBits)
    Q_PROPERTY(bool Enabled_Add READ enabled_Add WRITE setEnabled_Add)
    Q_PROPERTY(bool Enabled_Del READ enabled_Del WRITE setEnabled_Del)
    Q_PROPERTY(bool Enabled_Edit READ enabled_Edit WRITE setEnabled_Edit)
    Q_PROPERTY(TTypeInsert InsertType READ insertType WRITE setInsertType)
    Q_PROPERTY(QString ConfirmDelMsg READ confirmDelMsg WRITE setConfirmDelMsg)
    Q_PROPERTY(bool Flat READ flat WRITE setFlat)
    Q_PROPERTY(QStringList Captions READ captions WRITE setCaptions)
    Q_PROPERTY(QStringList Hints READ hints WRITE setHints)
    Q_PROPERTY(TButtonLayout Layout READ buttonLayout WRITE setLayout)
    Q_PROPERTY(bool ShowCaption READ showCaption WRITE setShowCaption)
    Q_PROPERTY(bool ShowGlyph READ showGlyph WRITE setShowGlyph)
    Q_PROPERTY(bool ConfirmDelete READ confirmDelete WRITE setConfirmDelete)
    Q_PROPERTY(bool TabStop READ tabStop WRITE setTabStop)

public:
    enum TTypeInsert { tiAppend, tiInsert };
    Q_ENUM(TTypeInsert)
    enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
    Q_ENUM(TButtonLayout)
    // Whether a parent aligns the bar; an unaligned bar shrinks to its buttons.
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
    Q_ENUM(TAlign)

    using ENavBefore =
        std::function<void(QObject *Sender, Tqor_NavigateBtn &Button, bool &CanClick)>;
    using ENavClick = std::function<void(QObject *Sender, Tqor_NavigateBtn Button)>;
    using TEditRecord = std::function<void(QObject *Sender, bool IsCopy)>;
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    static constexpr quint32 DefaultVisibleButtons = 2015;
    static const QPoint MinBtnSize;

    explicit Tqor_DBNavigator(QWidget *parent = nullptr);
    ~Tqor_DBNavigator() override;

    // The data set the bar works on; the bar lets go of it when it is destroyed.
    Tqor_NavDataSet *dataSource() const;
    void setDataSource(Tqor_NavDataSet *dataSet);
    Tqor_NavDataLink *DataLink() const { return FDataLink.get(); }

    Tqor_ButtonSet visibleButtons() const { return FVisibleButtons; }
    void setVisibleButtons(Tqor_ButtonSet buttons);
    int visibleButtonBits() const { return int(FVisibleButtons.bits()); }
    void setVisibleButtonBits(int bits) { setVisibleButtons(Tqor_ButtonSet(quint32(bits))); }
    bool enabled_Add() const { return FEnabled_Add; }
    void setEnabled_Add(bool value) { FEnabled_Add = value; }
    bool enabled_Del() const { return FEnabled_Del; }
    void setEnabled_Del(bool value) { FEnabled_Del = value; }
    bool enabled_Edit() const { return FEnabled_Edit; }
    void setEnabled_Edit(bool value) { FEnabled_Edit = value; }
    TTypeInsert insertType() const { return FInsertType; }
    void setInsertType(TTypeInsert value) { FInsertType = value; }
    QString confirmDelMsg() const { return FConfirmDelMsg; }
    void setConfirmDelMsg(const QString &value) { FConfirmDelMsg = value; }
    bool flat() const { return FFlat; }
    void setFlat(bool value);
    QStringList captions() const { return FCaptions; }
    void setCaptions(const QStringList &value);
    QStringList hints() const { return FHints; }
    void setHints(const QStringList &value);
    TButtonLayout buttonLayout() const { return FLayout; }
    void setLayout(TButtonLayout value);
    bool showCaption() const { return FShowCaption; }
    void setShowCaption(bool value);
    bool showGlyph() const { return FShowGlyph; }
    void setShowGlyph(bool value);
    bool confirmDelete() const { return FConfirmDelete; }
    void setConfirmDelete(bool value) { FConfirmDelete = value; }
    TAlign align() const { return FAlign; }
    void setAlign(TAlign value) { FAlign = value; }
    // Whether the bar is in the tab order and takes the focus when a button is pressed.
    bool tabStop() const { return FTabStop; }
    void setTabStop(bool value);

    void setBeforeAction(ENavBefore handler) { FBeforeAction = std::move(handler); }
    void setOnClick(ENavClick handler) { FOnNavClick = std::move(handler); }
    void setOnAppendRecord(TNotifyEvent handler) { FOnAppendRecord = std::move(handler); }
    void setOnEditRecord(TEditRecord handler) { FOnEditRecord = std::move(handler); }
    void setOnDeleteRecord(TNotifyEvent handler) { FOnDeleteRecord = std::move(handler); }
    void setOnPostData(TNotifyEvent handler) { FOnPostData = std::move(handler); }
    void setOnCancelData(TNotifyEvent handler) { FOnCancelData = std::move(handler); }
    void setOnRefreshData(TNotifyEvent handler) { FOnRefreshData = std::move(handler); }
    void setOnFindData(TNotifyEvent handler) { FOnFindData = std::move(handler); }
    void setOnFilterData(TNotifyEvent handler) { FOnFilterData = std::move(handler); }
    void setOnPrintData(TNotifyEvent handler) { FOnPrintData = std::move(handler); }
    void setOnExportData(TNotifyEvent handler) { FOnExportData = std::move(handler); }

    // Where the questions and the beep go (a message box by default).
    void setPrompts(std::unique_ptr<Tqor_NavPrompts> prompts);
    Tqor_NavPrompts &Prompts() const { return *FPrompts; }
    // How repeating buttons make their timer (a QTimer by default).
    void setRepeatTimerFactory(Tqor_NavRepeatTimerFactory factory);
    std::unique_ptr<Tqor_NavRepeatTimer> MakeRepeatTimer() const;

    Tqor_NavButton *Buttons(Tqor_NavigateBtn kind) const { return FButtons[kind]; }
    int ButtonWidth() const { return FButtonWidth; }
    Tqor_NavigateBtn FocusedButton() const { return FFocusedButton; }

    // Arranges the buttons first, which may enlarge the requested size.
    void SetBounds(int left, int top, int width, int height);
    // Lays the buttons out for a bar of W x H and adjusts W and H to the result.
    void ArrangeButtons(int &W, int &H);
    // Performs a button's action as if it had been clicked.
    void BtnClick(Tqor_NavigateBtn Index);
    void CopyCurrentRecord();
    void ReopenAtCurrent();

    void UpdateForData();
    void UpdateForEditing();
    void UpdateForActive();

    static const char *const NavCaptions[Tqor_NavigateBtnCount];
    static const char *const NavHints[Tqor_NavigateBtnCount];

protected:
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void CreateButtons();
    void LoadGlyph(Tqor_NavButton *button) const;
    void ApplyHints();
    void ApplyCaptions();
    void ButtonClicked(Tqor_NavButton *button);
    void ButtonPressed(Tqor_NavButton *button);
    void PerformAction(Tqor_NavigateBtn kind, Tqor_NavDataSet &dataSet);
    void SetButtonEnabled(Tqor_NavigateBtn kind, bool enabled);
    bool DataSetEmpty() const;

    std::unique_ptr<Tqor_NavDataLink> FDataLink;
    Tqor_ButtonSet FVisibleButtons{DefaultVisibleButtons};
    bool FEnabled_Add = true;
    bool FEnabled_Del = true;
    bool FEnabled_Edit = true;
    TTypeInsert FInsertType = tiInsert;
    QString FConfirmDelMsg;
    QStringList FHints;
    QStringList FCaptions;
    bool FShowCaption = false;
    bool FShowGlyph = true;
    TButtonLayout FLayout = blGlyphLeft;
    int FButtonWidth = 0;
    ENavClick FOnNavClick;
    ENavBefore FBeforeAction;
    Tqor_NavigateBtn FFocusedButton = sbFirst;
    bool FConfirmDelete = true;
    bool FFlat = false;
    TAlign FAlign = alNone;
    bool FTabStop = false;
    TNotifyEvent FOnAppendRecord;
    TEditRecord FOnEditRecord;
    TNotifyEvent FOnDeleteRecord;
    TNotifyEvent FOnPostData;
    TNotifyEvent FOnCancelData;
    TNotifyEvent FOnRefreshData;
    TNotifyEvent FOnFindData;
    TNotifyEvent FOnFilterData;
    TNotifyEvent FOnPrintData;
    TNotifyEvent FOnExportData;
    std::array<Tqor_NavButton *, Tqor_NavigateBtnCount> FButtons{};
    std::unique_ptr<Tqor_NavPrompts> FPrompts;
    Tqor_NavRepeatTimerFactory FRepeatTimerFactory;
};
