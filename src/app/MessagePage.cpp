/*
 * Binds the message table model to the grid, its navigator data set and its pop-up menu, and turns
 * the menu's commands into requests of the announcer. The constructor sets up the grid and its
 * columns, builds the data set over the grid's selection model, the confirm and file-choice
 * callbacks, the commands object that reaches them, and the operator playback, and builds the menu
 * last. Each command reads the current row through the data set, so the bar, the grid and the menu
 * act on the same record. A playback is started and returns at once, and its failure reaches the
 * error report only after the sound has ended.
 */
#include "app/MessagePage.h"

#include "announce/Delays.h"
#include "announce/MessageTableModel.h"
#include "announce/OperatorAnnouncement.h"
#include "announce/SpokenText.h"
#include "app/MessageNavDataSet.h"
#include "app/OperatorPlayback.h"
#include "app/RadioGroup.h"
#include "app/WidgetHelpers.h"
#include "base/AppGuard.h"
#include "widgets/qor_dbNavigator.h"

#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <mutex>

namespace kiv {

// The order here is the order of the visible grid columns; each field is looked up by name, so a
// field the table lacks is skipped by applyColumns rather than shown.
const MessagePage::Column MessagePage::Columns[5] = {
    {"id", QT_TRANSLATE_NOOP("kiv::MessagePage", "No"), 33, true},
    {"wkt", QT_TRANSLATE_NOOP("kiv::MessagePage", "Waktu"), 44, true},
    {"msg", QT_TRANSLATE_NOOP("kiv::MessagePage", "Pesan"), 405, false},
    {"sfile", QT_TRANSLATE_NOOP("kiv::MessagePage", "File"), 200, false},
    {"mp3time", QT_TRANSLATE_NOOP("kiv::MessagePage", "Mp3Time"), 55, true},
};

namespace {

// Centres the numeric columns and keeps typed texts within their field size.
class MessageGridDelegate : public QStyledItemDelegate
{
public:
    // Keeps only a reference, so the model must outlive this delegate.
    MessageGridDelegate(const MessageTableModel &model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only line editors on the msg and sfile columns get the limit; every other editor comes
        // back as the base class made it.
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && isTextColumn(index.column()))
            line->setMaxLength(MessagePage::TextFieldSize);
        return editor;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The columns are looked up again on each paint; a field the table lacks gives a negative
        // column, which never equals a real column.
        for (const auto &column : MessagePage::Columns) {
            if (column.centred && m_model.columnOf(QLatin1String(column.field)) == index.column())
                option->displayAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
        }
    }

private:
    bool isTextColumn(int column) const
    {
        return column == m_model.columnOf(QStringLiteral("msg")) ||
               column == m_model.columnOf(QStringLiteral("sfile"));
    }

    const MessageTableModel &m_model;
};

} // namespace

MessagePage::MessagePage(MessageTableModel &messages, const Announcing &announcing,
                         const Controls &controls, QObject *parent)
    : QObject(parent), m_messages(messages), m_announcing(announcing), m_controls(controls)
{
    setObjectName(QStringLiteral("MessagePage"));
    MessageTableModel &model = m_messages;
    QTableView *grid = &m_controls.grid;
    grid->setModel(&model);
    grid->setItemDelegate(new MessageGridDelegate(model, grid));
    // The current message's whole row is marked: the menu's commands act on it.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->setWordWrap(false);
    // A reset can rebuild the header's sections, so the hiding, order, titles and widths are set
    // again after each reset.
    connect(&model, &QAbstractItemModel::modelReset, this, &MessagePage::applyColumns);
    applyColumns();

    // Created after setModel, since setModel gives the grid a new selection model and the data set
    // must follow the one in use; column 0 is the home column.
    m_dataSet = new MessageNavDataSet(model, *grid->selectionModel(), 0, this);
    m_dataSet->setObjectName(QStringLiteral("msg_ds"));
    m_controls.navigator.setDataSource(m_dataSet);

    QWidget &window = m_controls.owner;
    // Both callbacks hold the window by reference, so the window must outlive this page.
    m_confirm = [&window](const QString &text, const QString &caption) {
        QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                        &window);
        // Cancel as the default, so pressing Enter does not confirm.
        box.setDefaultButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok;
    };
    m_chooseFile = [&window](const QString &defaultSuffix) {
        QFileDialog dialog(&window);
        dialog.setObjectName(QStringLiteral("OpenDlg"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setDefaultSuffix(defaultSuffix);
        // An empty string means the dialog was cancelled or nothing was chosen.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    // The commands get forwarding lambdas, not m_confirm and m_chooseFile themselves, so a later
    // setConfirm or setChooseFile takes effect without rebuilding them.
    m_commands = std::make_unique<MessageCommands>(
        model,
        [this](const QString &text, const QString &caption) { return m_confirm(text, caption); },
        [this](const QString &suffix) { return m_chooseFile(suffix); });

    m_operatorPlayback = new OperatorPlayback(m_controls.stopButton, m_announcing.announcer, this);

    // Built last: the Renum item reads renumberEnabled once here for its starting state.
    buildMenu();
}

MessagePage::~MessagePage() = default;

void MessagePage::buildMenu()
{
    // Owned by the window, where automatic mode finds "Renum Message" by name.
    m_menu = new QMenu(&m_controls.owner);
    m_menu->setObjectName(QStringLiteral("msg1_pmnu"));
    menuItem(m_menu, "msg1_mnu_Play", tr("Play Sound File"), PlaySoundFileTag);
    menuItem(m_menu, "msg1_mnu_PlayM", tr("Play Sound Files (M)"), PlaySoundFilesTag);
    menuItem(m_menu, "msg1_mnu_Umumkan", tr("Umumkan"), UmumkanTag);
    m_menu->addSeparator();
    menuItem(m_menu, "msg1_mnu_File", tr("Load File"), LoadFileTag);
    m_menu->addSeparator();
    menuItem(m_menu, "msg1_mnu_Renum", tr("Renum Message"), RenumMessageTag)
        ->setEnabled(m_controls.renumberEnabled());
    // One handler for every item; the tag kept in the action's data picks the command.
    connect(m_menu, &QMenu::triggered, this, &MessagePage::msg1_mnu_UmumkanClick);

    QTableView *grid = &m_controls.grid;
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &pos) { m_menu->popup(grid->viewport()->mapToGlobal(pos)); });
}

void MessagePage::applyColumns()
{
    MessageTableModel &model = m_messages;
    QTableView *grid = &m_controls.grid;
    QHeaderView *header = grid->horizontalHeader();
    // Only the five fields show, in the grid's order, whatever the table's order.
    for (int c = 0; c < model.columnCount(); ++c)
        grid->setColumnHidden(c, true);
    int visual = 0;
    for (const Column &column : Columns) {
        const int c = model.columnOf(QLatin1String(column.field));
        if (c < 0)
            continue;
        model.setHeaderData(c, Qt::Horizontal, tr(column.title));
        grid->setColumnHidden(c, false);
        // visual advances only for fields that are found, so a missing field leaves no gap; for
        // example, if msg is logical column 4, it is moved to visual place 2 after id and wkt.
        header->moveSection(header->visualIndex(c), visual++);
        // Never narrower than the title: "Mp3Time" in 55 pixels was cut.
        header->resizeSection(c, std::max(column.width, header->sectionSizeHint(c)));
    }
}

QVariant MessagePage::currentField(const char *field) const
{
    const MessageTableModel &model = m_messages;
    // No current row or an unknown field gives an invalid QVariant, which toString turns into an
    // empty string and toInt into 0.
    const int row = m_dataSet->currentRow();
    const int column = model.columnOf(QLatin1String(field));
    if (row < 0 || column < 0)
        return {};
    // EditRole gives the stored value rather than its displayed form.
    return model.data(model.index(row, column), Qt::EditRole);
}

namespace {

// A playback's failure reaches the error report when the sound has ended, as
// a command's own failure does.
void reportPlaybackError(const AnnouncementResult &result)
{
    // Done and cancelled results are passed over; a failure is rethrown inside App_Guard so it is
    // reported the same way as a command's own exception.
    if (result.failed())
        App_Guard([&result] { std::rethrow_exception(result.exception); });
}

} // namespace

void MessagePage::playCurrentSoundEntry()
{
    m_operatorPlayback->start(
        m_announcing.operatorAnnouncement.soundEntry(currentField("sfile").toString()),
        reportPlaybackError);
}

void MessagePage::playCurrentCode()
{
    m_operatorPlayback->start(
        m_announcing.operatorAnnouncement.messageCode(currentField("wkt").toInt()),
        reportPlaybackError);
}

void MessagePage::msg1_mnu_UmumkanClick(QAction *Sender)
{
    // A null action is ignored.
    if (!Sender)
        return;
    const int tag = Sender->data().toInt();
    // Any exception thrown by a command is caught by App_Guard, so the error is reported and the
    // page goes on.
    App_Guard([this, tag] {
        switch (tag) {
        case PlaySoundFileTag:
            playCurrentSoundEntry();
            break;
        case PlaySoundFilesTag:
            playCurrentCode();
            break;
        case UmumkanTag:
            speak(0, currentField("msg").toString());
            break;
        case LoadFileTag:
            // Needs a current row; on an empty set the item does nothing.
            if (m_dataSet->currentRow() >= 0)
                m_commands->attachFile(m_dataSet->currentRow());
            break;
        case RenumMessageTag:
            // Unavailable while automatic mode runs, however the item is reached.
            if (m_controls.renumberEnabled())
                m_commands->renumber();
            break;
        default:
            break;
        }
    });
}

void MessagePage::msg2_mnu_UmumkanClick(const QString &joinedLines)
{
    // The memo's text waits the browser delay before it is spoken; the menu's own Umumkan uses no
    // delay.
    App_Guard([this, &joinedLines] { speak(m_announcing.delays.BrowserDelay(), joinedLines); });
}

void MessagePage::speak(int delayMs, const QString &text)
{
    // The text waits its turn like a recorded announcement, so the browser
    // never starts speaking over an automatic step; the window paints and
    // Esc cuts the delay meanwhile.
    SpokenText::Announcement speech =
        m_announcing.spokenText.announcement(delayMs, text, m_controls.browser.itemIndex());
    // If another playback is running, start refuses and the text is never spoken.
    m_operatorPlayback->start(std::move(speech.wait), [launch = std::move(speech.launch)](
                                                          const AnnouncementResult &result) {
        reportPlaybackError(result);
        // Only a completed wait speaks; a cancelled wait (Esc, the stop button, the close) or a
        // failed one drops the text.
        if (result.done())
            App_Guard(launch);
    });
}

} // namespace kiv
