/*
 * Drives a bar of one button per Tqor_NavigateBtn over a Tqor_NavDataSet. The data link listens to
 * the data set's StateChange, DataChange and destruction and turns them into UpdateForActive,
 * UpdateForData and UpdateForEditing, which enable and disable the buttons. A click flows from the
 * button through ButtonClicked and BtnClick to PerformAction, which calls the matching handler if
 * one is set and otherwise the data set's own operation, with any std::exception swallowed. Each
 * button paints its glyph and caption itself and draws the bar's focus mark, and Prior and Next
 * repeat while held through a timer from the bar's factory. Prompts and the timer factory can be
 * replaced, and ArrangeButtons lays the visible buttons out in groups with gaps.
 */
#include "widgets/qor_dbNavigator.h"

#include "widgets/qor_NavGlyphs.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>

// ---------------------------------------------------------------------------
// Tqor_NavDataLink

Tqor_NavDataLink::Tqor_NavDataLink(Tqor_DBNavigator *navigator) : FNavigator(navigator) {}

Tqor_NavDataLink::~Tqor_NavDataLink()
{
    // With the navigator cleared, ActiveChanged, DataSetChanged and EditingChanged do nothing if
    // anything reaches them during teardown.
    FNavigator = nullptr;
    Detach();
}

void Tqor_NavDataLink::Detach()
{
    // Disconnecting all three connections ensures no later signal from the old data set reaches
    // this link.
    QObject::disconnect(FStateConnection);
    QObject::disconnect(FDataConnection);
    QObject::disconnect(FDestroyedConnection);
    FDataSet = nullptr;
}

void Tqor_NavDataLink::SetDataSet(Tqor_NavDataSet *dataSet)
{
    // Setting the same data set again keeps the existing connections and sends no update.
    if (dataSet == FDataSet)
        return;
    Detach();
    FDataSet = dataSet;
    if (FDataSet) {
        FStateConnection =
            connect(FDataSet, &Tqor_NavDataSet::StateChange, this, &Tqor_NavDataLink::UpdateState);
        FDataConnection =
            connect(FDataSet, &Tqor_NavDataSet::DataChange, this, &Tqor_NavDataLink::DataEvent);
        // A destroyed data set must not be touched again, not even to disconnect.
        FDestroyedConnection = connect(FDataSet, &QObject::destroyed, this, [this] {
            // Cleared before UpdateState so that Active() is not called on the dying object and
            // the link reports inactive.
            FDataSet = nullptr;
            UpdateState();
        });
    }
    // Runs even for a null data set, so switching to none reports the bar inactive.
    UpdateState();
}

void Tqor_NavDataLink::UpdateState()
{
    const bool active = FDataSet && FDataSet->Active();
    // Each notification fires only on a real change of its flag.
    if (active != FActive) {
        FActive = active;
        ActiveChanged();
    }
    // Computed from FActive, so an inactive or missing data set never counts as editing and
    // FDataSet is only read while it exists.
    const bool editing = FActive && FDataSet->Editing();
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

void Tqor_NavDataLink::DataEvent()
{
    // Data changes of an inactive set are ignored; becoming active already refreshes the whole
    // bar.
    if (FActive)
        DataSetChanged();
}

void Tqor_NavDataLink::ActiveChanged()
{
    if (FNavigator)
        FNavigator->UpdateForActive();
}

void Tqor_NavDataLink::DataSetChanged()
{
    if (FNavigator)
        FNavigator->UpdateForData();
}

void Tqor_NavDataLink::EditingChanged()
{
    if (FNavigator)
        FNavigator->UpdateForEditing();
}

// ---------------------------------------------------------------------------
// Tqor_NavButton

namespace {
// The first repeat comes 400 ms after the press, later ones every 100 ms; GlyphSpacing is the
// pixel gap between glyph and caption.
constexpr int InitRepeatPause = 400;
constexpr int RepeatPause = 100;
constexpr int GlyphSpacing = 4;
} // namespace

Tqor_NavButton::Tqor_NavButton(Tqor_DBNavigator *navigator)
    : QAbstractButton(navigator), FNavigator(navigator)
{
    // Speed buttons never take the focus; the bar keeps its own focus mark.
    setFocusPolicy(Qt::NoFocus);
    // Hover attributes make Qt repaint on mouse enter and leave, which flat buttons need to show
    // and hide their panel.
    setAttribute(Qt::WA_Hover);
}

Tqor_NavButton::~Tqor_NavButton() = default;

void Tqor_NavButton::setGlyph(const QImage &picture, int numGlyphs)
{
    FGlyph = picture;
    // At least one glyph, so the width split in paintEvent never divides by zero.
    FNumGlyphs = numGlyphs < 1 ? 1 : numGlyphs;
    update();
}

void Tqor_NavButton::setGlyphLayout(int layout)
{
    if (layout == FGlyphLayout)
        return;
    FGlyphLayout = layout;
    update();
}

void Tqor_NavButton::setFlat(bool flat)
{
    if (flat == FFlat)
        return;
    FFlat = flat;
    update();
}

void Tqor_NavButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionToolButton option;
    option.initFrom(this);
    const bool down = isDown();
    option.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
    // A flat button shows its panel only while pressed or under the mouse.
    if (!FFlat || down || underMouse())
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);

    // Glyph and caption are centred together, the glyph on the side the layout names.
    QImage image;
    if (!FGlyph.isNull()) {
        // The picture is split into FNumGlyphs equal columns: a 32x16 glyph with two columns gives
        // 16-pixel images, the disabled one copied from x = 16.
        const int w = FGlyph.width() / FNumGlyphs;
        const int which = (!isEnabled() && FNumGlyphs > 1) ? 1 : 0;
        image = FGlyph.copy(which * w, 0, w, FGlyph.height());
    }
    const QString caption = text();
    const QFontMetrics metrics(font());
    const QSize textSize =
        caption.isEmpty() ? QSize(0, 0) : metrics.size(Qt::TextSingleLine, caption);
    const QSize glyphSize = image.isNull() ? QSize(0, 0) : image.size();
    // The spacing applies only when both glyph and caption are there, so a lone one is centred
    // exactly.
    const int spacing = (textSize.isEmpty() || glyphSize.isEmpty()) ? 0 : GlyphSpacing;
    const bool horizontal = FGlyphLayout == Tqor_DBNavigator::blGlyphLeft ||
                            FGlyphLayout == Tqor_DBNavigator::blGlyphRight;
    QPoint glyphPos, textPos;
    if (horizontal) {
        const int total = glyphSize.width() + spacing + textSize.width();
        // Example: a 40x20 button with only a 16x16 glyph gives total 16, x0 = 12 and y = 2.
        const int x0 = (width() - total) / 2;
        const bool glyphFirst = FGlyphLayout == Tqor_DBNavigator::blGlyphLeft;
        glyphPos = QPoint(glyphFirst ? x0 : x0 + textSize.width() + spacing,
                          (height() - glyphSize.height()) / 2);
        textPos = QPoint(glyphFirst ? x0 + glyphSize.width() + spacing : x0,
                         (height() - textSize.height()) / 2);
    } else {
        const int total = glyphSize.height() + spacing + textSize.height();
        const int y0 = (height() - total) / 2;
        const bool glyphFirst = FGlyphLayout == Tqor_DBNavigator::blGlyphTop;
        glyphPos = QPoint((width() - glyphSize.width()) / 2,
                          glyphFirst ? y0 : y0 + textSize.height() + spacing);
        textPos = QPoint((width() - textSize.width()) / 2,
                         glyphFirst ? y0 + glyphSize.height() + spacing : y0);
    }
    // A pressed button draws its contents one pixel down and right.
    const QPoint press = down ? QPoint(1, 1) : QPoint(0, 0);
    if (!image.isNull())
        painter.drawImage(glyphPos + press, image);
    if (!caption.isEmpty()) {
        const QRect box(textPos + press, textSize);
        if (isEnabled()) {
            painter.setPen(palette().color(QPalette::ButtonText));
        } else {
            // A disabled caption is drawn twice, a light copy one pixel down and right under the
            // disabled text colour, matching the engraved disabled glyph.
            painter.setPen(palette().color(QPalette::Light));
            painter.drawText(box.translated(1, 1), Qt::AlignCenter, caption);
            painter.setPen(palette().color(QPalette::Disabled, QPalette::ButtonText));
        }
        painter.drawText(box, Qt::AlignCenter, caption);
    }

    // The mark shows only while the bar itself has the focus and this button is the one the bar's
    // keyboard focus points at.
    if (FNavigator && FNavigator->hasFocus() && FNavigator->FocusedButton() == FIndex) {
        // The mark is as visible on a disabled button as on an enabled one.
        QPen pen(palette().color(QPalette::Active, QPalette::WindowText));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline of QRect(x, y, w, h) covers x .. x + w, so this
        // marks the pixels from 3 to width - 4.
        painter.drawRect(QRect(3, 3, width() - 7, height() - 7).translated(press));
    }
}

void Tqor_NavButton::mousePressEvent(QMouseEvent *event)
{
    // The base class sets the button down first; MouseDown then lets the bar move its focus mark
    // to this button.
    QAbstractButton::mousePressEvent(event);
    emit MouseDown();
    // Only buttons with nsAllowTimer repeat, and only for the left button; the timer is made once
    // from the bar's factory and reused on later presses.
    if ((FNavStyle & nsAllowTimer) && event->button() == Qt::LeftButton && FNavigator) {
        if (!FRepeatTimer) {
            FRepeatTimer = FNavigator->MakeRepeatTimer();
            FRepeatTimer->OnTimer = [this] { RepeatTick(); };
        }
        FRepeatTimer->Start(InitRepeatPause);
    }
}

void Tqor_NavButton::mouseReleaseEvent(QMouseEvent *event)
{
    QAbstractButton::mouseReleaseEvent(event);
    // Releasing stops the repeats; the base class has already sent the normal click by then.
    if (FRepeatTimer)
        FRepeatTimer->Stop();
}

void Tqor_NavButton::RepeatTick()
{
    // The first tick comes after the long pause, and every tick switches to the short one.
    FRepeatTimer->SetInterval(RepeatPause);
    // Qt keeps the mouse with the pressed button until release; it is "down"
    // only while the pointer is still over it.
    if (isDown()) {
        try {
            emit clicked(false);
        } catch (...) {
            // A failing click stops the repeats before the error travels on.
            FRepeatTimer->Stop();
            throw;
        }
    }
}

// ---------------------------------------------------------------------------
// Tqor_DBNavigator

const QPoint Tqor_DBNavigator::MinBtnSize(22, 20);

// Default captions and hints, indexed by button ordinal; non-empty lines of the caption and hint
// lists override them one for one.
const char *const Tqor_DBNavigator::NavCaptions[Tqor_NavigateBtnCount] = {
    "First",   "Prev",   "Next", "Last",  "Insert", "Copy",   "Delete",   "Edit",  "Save", "Cancel",
    "Refresh", "Filter", "Find", "Print", "Export", "Choose", "Download", "Clear", "Sync"};

const char *const Tqor_DBNavigator::NavHints[Tqor_NavigateBtnCount] = {"First record",
                                                                       "Prev record",
                                                                       "Next record",
                                                                       "Last record",
                                                                       "Insert record",
                                                                       "Copy record",
                                                                       "Delete record",
                                                                       "Edit record",
                                                                       "Save changes",
                                                                       "Cancel changes",
                                                                       "Refresh data",
                                                                       "Filter conditions",
                                                                       "Search of the record",
                                                                       "Print of the records",
                                                                       "Export of the records",
                                                                       "Upload",
                                                                       "Download",
                                                                       "Clear a record choose",
                                                                       "Syncronize"};

Tqor_DBNavigator::Tqor_DBNavigator(QWidget *parent)
    : QWidget(parent), FDataLink(std::make_unique<Tqor_NavDataLink>(this)),
      FPrompts(std::make_unique<Tqor_MessageBoxPrompts>()),
      FRepeatTimerFactory([] { return std::make_unique<Tqor_QtRepeatTimer>(); })
{
    // The bar fills its own background so the gaps between button groups are painted.
    setAutoFillBackground(true);
    // The bar takes no focus until setTabStop turns it on.
    setFocusPolicy(Qt::NoFocus);
    // Buttons must exist before captions are applied and before SetBounds arranges them.
    CreateButtons();
    ApplyCaptions();
    // Arranges the buttons for an initial 286x28 size at the current position.
    SetBounds(x(), y(), 286, 28);
}

Tqor_DBNavigator::~Tqor_DBNavigator()
{
    // The link goes first so that no late notification reaches a half-destroyed bar.
    FDataLink.reset();
}

void Tqor_DBNavigator::CreateButtons()
{
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k) {
        const auto kind = static_cast<Tqor_NavigateBtn>(k);
        auto *button = new Tqor_NavButton(this); // owned by the bar
        // The object name is the glyph name, e.g. "qornav_FIRST", which is also how LoadGlyph
        // finds the picture.
        button->setObjectName(Tqor_NavGlyphName(kind));
        button->setFlat(FFlat);
        button->setIndex(kind);
        button->setVisible(FVisibleButtons.contains(kind));
        button->setEnabled(true);
        button->setGeometry(k * MinBtnSize.x(), 0, MinBtnSize.x(), MinBtnSize.y());
        if (FShowGlyph)
            LoadGlyph(button);
        button->setGlyphLayout(FLayout);
        // The lambdas capture the button so the bar learns which one was clicked or pressed.
        connect(button, &QAbstractButton::clicked, this, [this, button] { ButtonClicked(button); });
        connect(button, &Tqor_NavButton::MouseDown, this,
                [this, button] { ButtonPressed(button); });
        FButtons[k] = button;
    }
    ApplyHints();
    // Only Prior and Next repeat while held down.
    FButtons[sbPrior]->setNavStyle(FButtons[sbPrior]->NavStyle() | nsAllowTimer);
    FButtons[sbNext]->setNavStyle(FButtons[sbNext]->NavStyle() | nsAllowTimer);
}

void Tqor_DBNavigator::LoadGlyph(Tqor_NavButton *button) const
{
    // Two glyph columns: normal and disabled side by side.
    button->setGlyph(Tqor_NavGlyphPicture(Tqor_NavGlyphName(button->Index())), 2);
}

void Tqor_DBNavigator::ApplyHints()
{
    // Defaults first, then each non-empty line overrides its button: hints {"", "Back"} leave
    // First's default and set Prior's tooltip to "Back"; lines past the last button are ignored.
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k)
        FButtons[k]->setToolTip(QString::fromLatin1(NavHints[k]));
    for (int i = 0; i < FHints.size() && i < Tqor_NavigateBtnCount; ++i)
        if (!FHints.at(i).isEmpty())
            FButtons[i]->setToolTip(FHints.at(i));
}

void Tqor_DBNavigator::ApplyCaptions()
{
    // With captions off every text is cleared, whatever the caption list holds.
    if (!FShowCaption) {
        for (auto *button : FButtons)
            button->setText(QString());
        return;
    }
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k)
        FButtons[k]->setText(QString::fromLatin1(NavCaptions[k]));
    for (int i = 0; i < FCaptions.size() && i < Tqor_NavigateBtnCount; ++i)
        if (!FCaptions.at(i).isEmpty())
            FButtons[i]->setText(FCaptions.at(i));
}

Tqor_NavDataSet *Tqor_DBNavigator::dataSource() const
{
    return FDataLink->DataSet();
}

void Tqor_DBNavigator::setDataSource(Tqor_NavDataSet *dataSet)
{
    // The link follows the data set's destruction and then reports it inactive.
    FDataLink->SetDataSet(dataSet);
    // Runs even when the link saw no change of activity, e.g. when switching between two open data
    // sets, so the buttons match the new set.
    UpdateForActive();
}

void Tqor_DBNavigator::setVisibleButtons(Tqor_ButtonSet buttons)
{
    FVisibleButtons = buttons;
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k)
        FButtons[k]->setVisible(FVisibleButtons.contains(static_cast<Tqor_NavigateBtn>(k)));
    int W = width(), H = height();
    // The current size is arranged and the bar resized only if the arrangement needed more room
    // or, with alNone, a trimmed width.
    ArrangeButtons(W, H);
    if (W != width() || H != height())
        resize(W, H);
    update();
}

void Tqor_DBNavigator::setFlat(bool value)
{
    if (value == FFlat)
        return;
    FFlat = value;
    for (auto *button : FButtons)
        button->setFlat(value);
}

void Tqor_DBNavigator::setLayout(TButtonLayout value)
{
    if (value == FLayout)
        return;
    FLayout = value;
    for (auto *button : FButtons)
        button->setGlyphLayout(value);
}

void Tqor_DBNavigator::setCaptions(const QStringList &value)
{
    FCaptions = value;
    ApplyCaptions();
}

void Tqor_DBNavigator::setHints(const QStringList &value)
{
    FHints = value;
    ApplyHints();
}

void Tqor_DBNavigator::setShowCaption(bool value)
{
    FShowCaption = value;
    ApplyCaptions();
}

void Tqor_DBNavigator::setShowGlyph(bool value)
{
    FShowGlyph = value;
    for (auto *button : FButtons) {
        // Turning glyphs off gives every button an empty picture with one column, so only captions
        // remain.
        if (value)
            LoadGlyph(button);
        else
            button->setGlyph(QImage(), 1);
    }
}

void Tqor_DBNavigator::setTabStop(bool value)
{
    FTabStop = value;
    setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

void Tqor_DBNavigator::setPrompts(std::unique_ptr<Tqor_NavPrompts> prompts)
{
    // A null argument is ignored, so there is always a prompt object.
    if (prompts)
        FPrompts = std::move(prompts);
}

void Tqor_DBNavigator::setRepeatTimerFactory(Tqor_NavRepeatTimerFactory factory)
{
    // A null factory is ignored; buttons that already made their timer keep it, only later presses
    // use the new factory.
    if (factory)
        FRepeatTimerFactory = std::move(factory);
}

std::unique_ptr<Tqor_NavRepeatTimer> Tqor_DBNavigator::MakeRepeatTimer() const
{
    return FRepeatTimerFactory();
}

void Tqor_DBNavigator::SetBounds(int left, int top, int width, int height)
{
    // The width and height are copies, so the geometry is set with whatever the arrangement
    // adjusted them to.
    ArrangeButtons(width, height);
    setGeometry(left, top, width, height);
}

void Tqor_DBNavigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    int W = width(), H = height();
    ArrangeButtons(W, H);
    // Resizing again triggers another resizeEvent, which stops once the arrangement leaves the
    // size unchanged.
    if (W != width() || H != height())
        resize(W, H);
}

void Tqor_DBNavigator::ArrangeButtons(int &W, int &H)
{
    auto visible = [this](int k) {
        return FVisibleButtons.contains(static_cast<Tqor_NavigateBtn>(k));
    };
    auto present = [&](int first, int last) {
        for (int k = first; k <= last; ++k)
            if (visible(k))
                return true;
        return false;
    };
    const bool navigation = present(sbFirst, sbLast);
    const bool editing = present(sbInsert, sbEdit);
    const bool posting = present(sbPost, sbRefresh);
    const bool tools = present(sbFilter, sbExport);
    // One gap between each pair of consecutive groups present: navigation, editing, posting and
    // tools; the last four buttons get their own gap below without being counted here.
    const int gaps = int(navigation && editing) + int((navigation || editing) && posting) +
                     int((navigation || editing || posting) && tools);

    // Without a first button there is nothing to place, and W and H are left as given.
    if (!FButtons[0])
        return;

    int count = 0;
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k)
        count += int(visible(k));
    // An empty set still reserves one button's width.
    if (count == 0)
        count = 1;
    // One button's width is shared out among the gaps.
    if (gaps > 0)
        ++count;

    // The bar is never narrower than the minimum button width per slot nor lower than the minimum
    // button height.
    if (W < count * MinBtnSize.x())
        W = count * MinBtnSize.x();
    if (H < MinBtnSize.y())
        H = MinBtnSize.y();
    // Example: First to Last plus Post and Cancel visible at width 286 gives one gap, count 7,
    // button width 40 and gap 20; with alNone W becomes 280, the buttons sit at 0, 40, 80, 120,
    // then 180 and 220.
    FButtonWidth = W / count;
    const int gap = FButtonWidth / (gaps + 1);
    if (FAlign == alNone)
        W = count * FButtonWidth;

    int x = 0;
    bool extraSeen = false, editingSeen = false, postingSeen = false, toolsSeen = false;
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k) {
        Tqor_NavButton *button = FButtons[k];
        if (!visible(k)) {
            // Hidden buttons are moved just past the bar's right edge rather than removed.
            button->setGeometry(width() + 1, 0, FButtonWidth, H);
            continue;
        }
        // Groups are checked from the last backwards, so each button adds the gap only when it is
        // the first visible one of its group.
        if (k >= sbChoice) {
            if (!extraSeen)
                x += gap;
            extraSeen = true;
        } else if (k >= sbFilter) {
            if (!toolsSeen && (navigation || editing || posting))
                x += gap;
            toolsSeen = true;
        } else if (k >= sbPost) {
            if (!postingSeen && (navigation || editing))
                x += gap;
            postingSeen = true;
        } else if (k >= sbInsert) {
            if (!editingSeen && navigation)
                x += gap;
            editingSeen = true;
        }
        button->setGeometry(x, 0, FButtonWidth, H);
        x += FButtonWidth;
    }
}

void Tqor_DBNavigator::ButtonClicked(Tqor_NavButton *button)
{
    BtnClick(button->Index());
}

void Tqor_DBNavigator::BtnClick(Tqor_NavigateBtn Index)
{
    Tqor_NavDataSet *dataSet = dataSource();
    // Clicks on a bar without an open data set do nothing.
    if (!dataSet || !dataSet->Active())
        return;
    bool CanClick = true;
    // The before-action handler can veto the click by clearing CanClick.
    if (FBeforeAction)
        FBeforeAction(this, Index, CanClick);
    if (!CanClick)
        return;
    // The data set reports its own failures; the bar leaves the data set in
    // whatever state the failing call left it and says nothing.
    try {
        PerformAction(Index, *dataSet);
        // The click handler runs only when the action finished without throwing.
        if (FOnNavClick)
            FOnNavClick(this, Index);
    } catch (const std::exception &) {
    }
}

void Tqor_DBNavigator::PerformAction(Tqor_NavigateBtn kind, Tqor_NavDataSet &dataSet)
{
    auto eventOr = [this](const TNotifyEvent &handler, const std::function<void()> &fallback) {
        // A set handler replaces the default action entirely; Filter, Find, Print and Export have
        // no default, so without a handler they do nothing.
        if (handler)
            handler(this);
        else if (fallback)
            fallback();
    };
    switch (kind) {
    case sbFirst:
        dataSet.First();
        break;
    case sbPrior:
        dataSet.Prior();
        break;
    case sbNext:
        dataSet.Next();
        break;
    case sbLast:
        dataSet.Last();
        break;
    case sbInsert:
        eventOr(FOnAppendRecord, [this, &dataSet] {
            if (FInsertType == tiInsert)
                dataSet.Insert();
            else
                dataSet.Append();
        });
        break;
    case sbCopy:
        // The copy becomes a new unposted record; the edit handler is told it is a copy through
        // its second argument.
        CopyCurrentRecord();
        if (FOnEditRecord)
            FOnEditRecord(this, true);
        break;
    case sbDelete:
        eventOr(FOnDeleteRecord, [this, &dataSet] {
            const QString question =
                FConfirmDelMsg.isEmpty() ? QStringLiteral("Delete a record?") : FConfirmDelMsg;
            // The beep sounds even when confirmation is off; a No or any answer other than Yes
            // leaves the record in place.
            FPrompts->Beep();
            if (FConfirmDelete &&
                FPrompts->Ask(this, QMessageBox::Warning, QStringLiteral("Confirm"), question,
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes)
                return;
            dataSet.Delete();
        });
        break;
    case sbEdit:
        // An edit handler replaces the data set's own Edit.
        if (FOnEditRecord)
            FOnEditRecord(this, false);
        else
            dataSet.Edit();
        break;
    case sbPost:
        eventOr(FOnPostData, [&dataSet] { dataSet.Post(); });
        break;
    case sbCancel:
        eventOr(FOnCancelData, [&dataSet] { dataSet.Cancel(); });
        break;
    case sbRefresh:
        eventOr(FOnRefreshData, [this, &dataSet] {
            const QString name = dataSet.ClassName();
            // Data sets reporting one of these two class names refresh in place; every other kind
            // is closed and reopened at the current record.
            if (name == QLatin1String("TkbmMemTable") || name == QLatin1String("TADQuery"))
                dataSet.Refresh();
            else
                ReopenAtCurrent();
        });
        break;
    case sbFilter:
        eventOr(FOnFilterData, nullptr);
        break;
    case sbFind:
        eventOr(FOnFindData, nullptr);
        break;
    case sbPrint:
        eventOr(FOnPrintData, nullptr);
        break;
    case sbExport:
        eventOr(FOnExportData, nullptr);
        break;
    case sbChoice:
    case sbDownload:
    case sbClear:
    case sbSync:
        break;
    }
}

void Tqor_DBNavigator::CopyCurrentRecord()
{
    Tqor_NavDataSet *dataSet = dataSource();
    if (!dataSet)
        return;
    QList<QVariant> values;
    // Values are read before Insert, since afterwards the current record is the new blank one.
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        values.append(dataSet->FieldValue(i));
    dataSet->Insert();
    for (int i = 0; i < values.size(); ++i)
        dataSet->SetFieldValue(i, values.at(i));
}

void Tqor_DBNavigator::ReopenAtCurrent()
{
    Tqor_NavDataSet *dataSet = dataSource();
    if (!dataSet)
        return;
    // An open edit is saved first so the reopen does not lose it.
    if (dataSet->Editing() && dataSet->CanModify())
        dataSet->Post();
    if (dataSet->CachedUpdates() && dataSet->UpdatesPending()) {
        const auto answer = FPrompts->Ask(
            this, QMessageBox::Question, QStringLiteral("Confirm"),
            QStringLiteral("Do you really want to save a changes on the Database Server?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        try {
            // Yes applies the cached changes, No drops them, and Cancel or closing the box aborts
            // the refresh with the data set still open.
            if (answer == QMessageBox::Yes)
                dataSet->ApplyUpdates();
            else if (answer == QMessageBox::No)
                dataSet->CancelUpdates();
            else
                return;
        } catch (const std::exception &) {
            // A failed apply or cancel is reported and the refresh stops without closing the data
            // set.
            FPrompts->Ask(
                this, QMessageBox::Critical, QStringLiteral("Error"),
                QStringLiteral("Can't save a data! Check a Server connection or data validation."),
                QMessageBox::Ok, QMessageBox::Ok);
            return;
        }
    }
    const QVariant bookmark = dataSet->GetBookmark();
    dataSet->Close();
    dataSet->Open();
    try {
        // A bookmark taken on an empty set or for a record gone after the reopen makes
        // GotoBookmark throw, and the bar falls back to the first record.
        dataSet->GotoBookmark(bookmark);
    } catch (const std::exception &) {
        dataSet->First();
    }
    dataSet->FreeBookmark(bookmark);
}

bool Tqor_DBNavigator::DataSetEmpty() const
{
    const Tqor_NavDataSet *dataSet = dataSource();
    // No data set counts as empty, as does a set with both flags on.
    return !dataSet || (dataSet->Bof() && dataSet->Eof());
}

void Tqor_DBNavigator::SetButtonEnabled(Tqor_NavigateBtn kind, bool enabled)
{
    FButtons[kind]->setEnabled(enabled);
}

void Tqor_DBNavigator::UpdateForData()
{
    const Tqor_NavDataSet *dataSet = dataSource();
    const bool E = isEnabled();
    const bool A = FDataLink->Active();
    const bool M = A && dataSet && dataSet->CanModify();
    const bool Bof = !dataSet || dataSet->Bof();
    const bool Eof = !dataSet || dataSet->Eof();
    const bool Empty = DataSetEmpty();

    // First and Prior go off at the first record, Next and Last at the last; on an empty set all
    // four are off.
    SetButtonEnabled(sbFirst, E && A && !Bof);
    SetButtonEnabled(sbPrior, E && A && !Bof);
    SetButtonEnabled(sbNext, E && A && !Eof);
    SetButtonEnabled(sbLast, E && A && !Eof);
    SetButtonEnabled(sbCopy, E && A && M && !Empty && FEnabled_Add);
    SetButtonEnabled(sbDelete, E && A && M && !Empty && FEnabled_Del);
    for (auto kind : {sbFilter, sbFind, sbPrint, sbExport, sbDownload})
        SetButtonEnabled(kind, E && A);
    SetButtonEnabled(sbChoice, E && A && M && !Empty);
    SetButtonEnabled(sbClear, E && A && M && !Empty && FEnabled_Edit);
    // Sync here depends only on the bar being enabled and edit rights, not on an open data set;
    // UpdateForEditing applies the stricter rule.
    SetButtonEnabled(sbSync, E && FEnabled_Edit);
}

void Tqor_DBNavigator::UpdateForEditing()
{
    const Tqor_NavDataSet *dataSet = dataSource();
    const bool E = isEnabled();
    const bool A = FDataLink->Active();
    const bool M = A && dataSet && dataSet->CanModify();
    const bool Ed = FDataLink->Editing();

    // While a record is edited, the buttons that start or drop an edit go off and only Post and
    // Cancel stay on.
    SetButtonEnabled(sbInsert, E && A && M && !Ed && FEnabled_Add);
    SetButtonEnabled(sbCopy, E && A && M && !Ed && FEnabled_Add);
    SetButtonEnabled(sbEdit, E && A && M && !Ed && FEnabled_Edit);
    SetButtonEnabled(sbDelete, E && A && M && !Ed && FEnabled_Del);
    SetButtonEnabled(sbPost, E && A && M && Ed);
    SetButtonEnabled(sbCancel, E && A && M && Ed);
    SetButtonEnabled(sbRefresh, E && A);
    for (auto kind : {sbFilter, sbFind, sbPrint, sbExport, sbClear})
        SetButtonEnabled(kind, E && A && !Ed);
    // Reads Clear's state set on the line before, so this must follow it.
    SetButtonEnabled(sbChoice, FButtons[sbClear]->isEnabled() && !DataSetEmpty());
    SetButtonEnabled(sbDownload, E && A && M && !Ed);
    SetButtonEnabled(sbSync, E && A && M && !Ed);
}

void Tqor_DBNavigator::UpdateForActive()
{
    // Data rules run before editing rules, so for buttons both set, the editing rules have the
    // last word.
    if (isEnabled() && FDataLink->Active()) {
        UpdateForData();
        UpdateForEditing();
    } else {
        // A disabled bar or an inactive link disables every button, whatever its rules.
        for (auto *button : FButtons)
            button->setEnabled(false);
    }
}

void Tqor_DBNavigator::changeEvent(QEvent *event)
{
    // Every rule starts from isEnabled(), so enabling or disabling the bar re-evaluates all
    // buttons.
    if (event->type() == QEvent::EnabledChange)
        UpdateForActive();
    QWidget::changeEvent(event);
}

void Tqor_DBNavigator::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The focused button repaints because its mark depends on the bar having the focus.
    FButtons[FFocusedButton]->update();
}

void Tqor_DBNavigator::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    FButtons[FFocusedButton]->update();
}

void Tqor_DBNavigator::keyPressEvent(QKeyEvent *event)
{
    Tqor_NavigateBtn target = FFocusedButton;
    switch (event->key()) {
    case Qt::Key_Space:
        // Space clicks the focused button through the same path as the mouse, and only when it is
        // enabled.
        if (FButtons[FFocusedButton]->isEnabled())
            emit FButtons[FFocusedButton]->clicked(false);
        return;
    case Qt::Key_Left: {
        // Ordinal 0 is taken even when hidden, like ordinal 18 on the right.
        int k = FFocusedButton;
        while (k > 0) {
            --k;
            if (FVisibleButtons.contains(static_cast<Tqor_NavigateBtn>(k)))
                break;
        }
        target = static_cast<Tqor_NavigateBtn>(k);
        break;
    }
    case Qt::Key_Right: {
        int k = FFocusedButton;
        while (k < Tqor_NavigateBtnCount - 1) {
            ++k;
            if (FVisibleButtons.contains(static_cast<Tqor_NavigateBtn>(k)))
                break;
        }
        target = static_cast<Tqor_NavigateBtn>(k);
        break;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Only the two buttons whose mark changed are repainted.
    if (target != FFocusedButton) {
        const Tqor_NavigateBtn old = FFocusedButton;
        FFocusedButton = target;
        FButtons[old]->update();
        FButtons[target]->update();
    }
}

void Tqor_DBNavigator::ButtonPressed(Tqor_NavButton *button)
{
    const Tqor_NavigateBtn old = FFocusedButton;
    // A mouse press moves the keyboard focus mark to the pressed button even when the bar cannot
    // take the focus.
    FFocusedButton = button->Index();
    if (FTabStop && !hasFocus() && isVisible() && isEnabled()) {
        // Taking the focus triggers focusInEvent, which repaints the newly marked button.
        setFocus(Qt::MouseFocusReason);
    } else if (FTabStop && hasFocus() && old != FFocusedButton) {
        FButtons[old]->update();
        FButtons[FFocusedButton]->update();
    }
}
