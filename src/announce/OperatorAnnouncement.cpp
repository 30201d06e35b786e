/*
 * Turns the operator's two play commands into Announcer work items that capture only the value
 * they need and run later on the announcer's thread. Each item holds a thread-scoped store
 * connection and fills the shared sound list, either through the builder or directly. It then
 * plays the list with the announcer's Interrupt, so the announcer can stop it.
 */
#include "announce/OperatorAnnouncement.h"

#include "announce/MessageDatabase.h"
#include "announce/SoundList.h"
#include "announce/SoundListBuilder.h"
#include "announce/SoundPlayback.h"

namespace kiv {

OperatorAnnouncement::OperatorAnnouncement(MessageDatabase &database, SoundList &soundList,
                                           SoundListBuilder &builder, SoundPlayback &playback)
    : m_database(database), m_soundList(soundList), m_builder(builder), m_playback(playback)
{
}

Announcer::Work OperatorAnnouncement::soundEntry(const QString &sfile) const
{
    // this is captured, so these objects must outlive every work item made here.
    return [this, sfile](Interrupt &cancel) {
        // The announcer's thread reads the store through a connection of
        // its own, closed when the request ends.
        MessageDatabase::ThreadScope connection(m_database);
        m_soundList.clear();
        if (!sfile.isEmpty()) {
            // An entry containing '<' goes to the builder as a script to expand; any other entry
            // is one file name.
            if (sfile.contains(QLatin1Char('<')))
                m_builder.Msg_SoundScript(sfile);
            else
                m_soundList.append(sfile);
        }
        return m_playback.Msg_SoundPlayList(&cancel);
    };
}

Announcer::Work OperatorAnnouncement::messageCode(int wkt) const
{
    return [this, wkt](Interrupt &cancel) {
        MessageDatabase::ThreadScope connection(m_database);
        m_builder.Msg_SoundGetList(wkt, 0);
        return m_playback.Msg_SoundPlayList(&cancel);
    };
}

} // namespace kiv
