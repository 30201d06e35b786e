#include "automatic/RecordedAnnouncements.h"

#include "announce/Announcer.h"
#include "announce/MessageDatabase.h"
#include "announce/SoundList.h"
#include "announce/SoundListBuilder.h"
#include "announce/SoundPlayback.h"

namespace kiv {

RecordedAnnouncements::RecordedAnnouncements(MessageDatabase &database, SoundList &soundList,
                                             SoundListBuilder &builder, SoundPlayback &playback,
                                             Announcer &announcer)
    : m_database(database), m_soundList(soundList), m_builder(builder), m_playback(playback),
      m_announcer(announcer)
{
}

namespace {

bool RunTurn(Announcer &announcer, MessageDatabase &database, const AnnouncementOutput::Turn &turn,
             Interrupt *stop, Announcer::Admission admission)
{
    const AnnouncementResult result = announcer.runAndWait(
        Announcer::Origin::Automatic,
        [&database, &turn](Interrupt &cancel) {
            // The list is read on the announcer's thread, through its own
            // connection, closed again when the turn ends.
            MessageDatabase::ThreadScope connection(database);
            turn(&cancel);
            return !cancel.isRaised();
        },
        stop, admission);
    if (result.failed())
        std::rethrow_exception(result.exception);
    return result.started;
}

} // namespace

bool RecordedAnnouncements::announce(const Turn &turn, Interrupt *stop)
{
    return RunTurn(m_announcer, m_database, turn, stop, Announcer::Admission::Queue);
}

bool RecordedAnnouncements::announceIfIdle(const Turn &turn, Interrupt *stop)
{
    return RunTurn(m_announcer, m_database, turn, stop, Announcer::Admission::OnlyWhenIdle);
}

QString RecordedAnnouncements::outputProblem() const
{
    return m_outputCheck ? m_outputCheck() : QString();
}

namespace {

// The lines that name a sound file, each with its real path inside the
// folder ("" when it leads outside).
template <typename Keep>
QStringList soundLinesWhere(const QString &dir, const QStringList &list, Keep keep)
{
    QStringList out;
    for (const QString &line : list) {
        // A script token the builder did not expand is no file.
        if (line.startsWith(QLatin1Char('<')))
            continue;
        if (keep(SoundPlayback::SoundFilePath(dir, line)))
            out << line;
    }
    return out;
}

} // namespace

QStringList RecordedAnnouncements::missingFiles(const QStringList &list) const
{
    return soundLinesWhere(m_playback.soundDir(), list, [](const QString &path) {
        return !path.isEmpty() && !SoundPlayback::IsPlayableFile(path);
    });
}

QStringList RecordedAnnouncements::filesOutsideSoundFolder(const QStringList &list) const
{
    return soundLinesWhere(m_playback.soundDir(), list,
                           [](const QString &path) { return path.isEmpty(); });
}

QStringList RecordedAnnouncements::Msg_SoundGetList(int code)
{
    m_builder.Msg_SoundGetList(code, 0);
    return m_soundList.lines();
}

void RecordedAnnouncements::preparePlayback()
{
    m_playback.prepare();
}

void RecordedAnnouncements::dropPreparedPlayback()
{
    m_playback.dropPrepared();
}

void RecordedAnnouncements::Msg_SoundPlayList(const QStringList &list)
{
    // The list was built in this same turn of the announcer, so the shared
    // list is still exactly this one.
    Q_UNUSED(list);
    m_playback.Msg_SoundPlayList();
}

void RecordedAnnouncements::stopPlayback()
{
    m_playback.stop();
}

void RecordedAnnouncements::prepare()
{
    // The answer is asked again before every announcement; this one only
    // makes the connection that answers then.
    (void)outputProblem();
}

void RecordedAnnouncements::releaseThreadResources()
{
    m_database.closeThreadConnection();
}

} // namespace kiv
