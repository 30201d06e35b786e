/*
 * Carries out the message table's commands, renumbering the ids and attaching a sound file with
 * its length, on a MessageTableModel; the user is asked through the given Confirm and ChooseFile
 * callbacks, and each change is written back with post.
 */
#include "announce/MessageCommands.h"

#include "announce/MessageTableModel.h"
#include "announce/ProcessMediaLength.h"
#include "base/Error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>

namespace kiv {

namespace {

struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::MessageCommands)
};

} // namespace

QString MessageCommands::renumberQuestion()
{
    return Texts::tr("Atur ulang penomoran daftar pesan?");
}

QString MessageCommands::renumberCaption()
{
    return Texts::tr("KONFIRMASI");
}
const QString MessageCommands::SoundFileSuffix = QStringLiteral("mp3");

MessageCommands::MessageCommands(MessageTableModel &msg_zq_, Confirm confirm, ChooseFile chooseFile,
                                 MeasureSeconds measure)
    : m_model(msg_zq_), m_confirm(std::move(confirm)), m_chooseFile(std::move(chooseFile)),
      m_measure(std::move(measure))
{
    if (!m_measure)
        // Measured by kiv-play: in this process it would start GStreamer,
        // whose memory then stays for the rest of the program's run.
        m_measure = [](const QString &path) { return ProcessMediaSeconds(path); };
}

void MessageCommands::post()
{
    // submitAll writes the pending edits; on failure the model's last SQL error text becomes the
    // Error's message.
    if (!m_model.submitAll())
        throw Error(m_model.lastError().text());
}

bool MessageCommands::renumber()
{
    if (!m_confirm || !m_confirm(renumberQuestion(), renumberCaption()))
        return false;

    // All rows are fetched first so the ids run from 1 to n over the whole table, not only the
    // loaded part; three rows get ids 1, 2 and 3.
    while (m_model.canFetchMore())
        m_model.fetchMore();
    const int idColumn = m_model.columnOf(QStringLiteral("id"));
    const int n = m_model.rowCount();
    if (n == 0)
        return true;
    for (int i = 0; i < n; ++i)
        m_model.setData(m_model.index(i, idColumn), qint64(i + 1));
    post();
    return true;
}

bool MessageCommands::attachFile(int row)
{
    const QString path = m_chooseFile ? m_chooseFile(SoundFileSuffix) : QString();
    if (path.isEmpty())
        return false;

    // The length is measured before the row is touched; sfile gets only the file's name, without
    // its folder, next to the measured seconds in mp3time.
    const int seconds = m_measure(path);
    m_model.setData(m_model.index(row, m_model.columnOf(QStringLiteral("sfile"))),
                    QFileInfo(path).fileName());
    m_model.setData(m_model.index(row, m_model.columnOf(QStringLiteral("mp3time"))),
                    qint64(seconds));
    post();
    return true;
}

} // namespace kiv
