#pragma once

#include <QString>

#include <functional>

namespace kiv {

class MessageTableModel;

// The two maintenance commands of the message grid's pop-up menu: "Renum
// Message" and "Load File". The questions go through hooks, so the window
// supplies the real message box and file dialog and tests answer them.
class MessageCommands
{
public:
    // The box: text, caption, OK and Cancel, warning icon, Cancel the default.
    // Returns true for OK.
    using Confirm = std::function<bool(const QString &text, const QString &caption)>;
    // The open-file dialog with the given default extension and no filter;
    // returns the chosen path, "" when cancelled.
    using ChooseFile = std::function<QString(const QString &defaultSuffix)>;
    // The length of a sound file in whole seconds, -1 when it cannot be measured.
    using MeasureSeconds = std::function<int(const QString &path)>;

    // The renumbering question and its caption, in the program's language:
    // "Atur ulang penomoran daftar pesan?", "KONFIRMASI".
    static QString renumberQuestion();
    static QString renumberCaption();
    static const QString SoundFileSuffix; // "mp3"

    MessageCommands(MessageTableModel &msg_zq_, Confirm confirm, ChooseFile chooseFile,
                    MeasureSeconds measure = MeasureSeconds());

    // Numbers the rows 1, 2, 3, ... in the order the grid holds them, after the
    // operator confirms. Returns false when cancelled. Throws Error when the
    // database refuses the change; the changes then stay pending in the grid.
    bool renumber();

    // Stores the chosen file's name (without its folder) in sfile and its
    // measured length in mp3time of the given row. Returns false when the
    // dialog was cancelled. Throws Error when the row cannot be posted.
    bool attachFile(int row);

private:
    void post();

    MessageTableModel &m_model;
    Confirm m_confirm;
    ChooseFile m_chooseFile;
    MeasureSeconds m_measure;
};

} // namespace kiv
