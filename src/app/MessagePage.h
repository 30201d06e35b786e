#pragma once

#include "announce/MessageCommands.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QMenu;
class QTableView;
class QWidget;
class TRadioGroup;
class Tqor_DBNavigator;

namespace kiv {

class Announcer;
class OperatorAnnouncement;
class OperatorPlayback;
class Delays;
class MessageNavDataSet;
class MessageTableModel;
class SpokenText;

// The "Pesan" page at work: the message grid msg_dbg over msg_zq_ with its
// navigator bar msg_dbNav, the grid's pop-up menu msg1_pmnu and the announcing
// half of the instant-message menu msg2_pmnu. The window owns the controls and
// the data module the objects behind them; this binds the two, knowing
// neither the window nor the data module.
//
// Commands run on the user-interface thread. Playing asks the announcer and
// returns: the sound waits its turn behind an automatic announcement while the
// window keeps painting; a command's error goes to the application's error box
// and the program goes on.
class MessagePage : public QObject
{
    Q_OBJECT

public:
    // The grid's columns in order: field, title, width in pixels, centred.
    struct Column
    {
        const char *field;
        const char *title;
        int width;
        bool centred;
    };
    static const Column Columns[5];
    static constexpr int TextFieldSize = 400;

    // The objects that announce, all owned by the data module.
    struct Announcing
    {
        Announcer &announcer;
        const OperatorAnnouncement &operatorAnnouncement;
        SpokenText &spokenText;
        const Delays &delays;
    };
    // The window's controls the page works on. owner parents the dialogs and
    // msg1_pmnu; renumberEnabled says whether "Renum Message" may run now.
    struct Controls
    {
        QWidget &owner;
        QTableView &grid;
        Tqor_DBNavigator &navigator;
        const TRadioGroup &browser;
        std::function<bool()> renumberEnabled;
        QAbstractButton *stopButton = nullptr; // ends the operator's playback, as Esc does
    };

    MessagePage(MessageTableModel &messages, const Announcing &announcing, const Controls &controls,
                QObject *parent = nullptr);
    ~MessagePage() override;

    // The tags of msg1_pmnu's items, kept as each action's data.
    enum MenuTag {
        PlaySoundFileTag = 0,  // "Play Sound File": the current row's file
        PlaySoundFilesTag = 1, // "Play Sound Files (M)": every file of the current code
        UmumkanTag = 2,        // "Umumkan": the current message as spoken text
        LoadFileTag = 3,       // "Load File": attach a sound file to the current row
        RenumMessageTag = 4,   // "Renum Message"
    };

    // msg1_pmnu's handler: the item's tag (its data) picks the command.
    void msg1_mnu_UmumkanClick(QAction *Sender);
    // msg2_pmnu's "Umumkan": the window joins the memo's lines and hands them here.
    void msg2_mnu_UmumkanClick(const QString &joinedLines);

    QMenu *msg1_pmnu() const { return m_menu; }
    MessageNavDataSet &msg_ds() const { return *m_dataSet; }
    OperatorPlayback &operatorPlayback() const { return *m_operatorPlayback; }
    // The questions of "Renum Message" and "Load File" (a message box and the
    // open-file dialog unless replaced).
    void setConfirm(MessageCommands::Confirm confirm) { m_confirm = std::move(confirm); }
    void setChooseFile(MessageCommands::ChooseFile choose) { m_chooseFile = std::move(choose); }

private:
    void buildMenu();
    void applyColumns();
    QVariant currentField(const char *field) const;
    void playCurrentSoundEntry();
    void playCurrentCode();
    // "Umumkan": the text as the operator's request, launched once its turn
    // and delayMs have passed.
    void speak(int delayMs, const QString &text);

    MessageTableModel &m_messages;
    Announcing m_announcing;
    Controls m_controls;
    QMenu *m_menu = nullptr;
    MessageNavDataSet *m_dataSet = nullptr;
    OperatorPlayback *m_operatorPlayback = nullptr;
    MessageCommands::Confirm m_confirm;
    MessageCommands::ChooseFile m_chooseFile;
    std::unique_ptr<MessageCommands> m_commands;
};

} // namespace kiv
