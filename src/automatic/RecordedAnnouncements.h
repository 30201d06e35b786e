#pragma once

#include "automatic/AnnouncementPorts.h"

#include <functional>

namespace kiv {

class Announcer;
class MessageDatabase;
class SoundList;
class SoundListBuilder;
class SoundPlayback;

// The message store and the player as automatic mode uses them: the sound list
// of one message code, built and played as an automatic request of the one
// Announcer that the operator's commands go through too.
class RecordedAnnouncements : public AnnouncementOutput
{
public:
    RecordedAnnouncements(MessageDatabase &database, SoundList &soundList,
                          SoundListBuilder &builder, SoundPlayback &playback, Announcer &announcer);
    // The turn runs on the announcer's thread; the worker waits for it.
    bool announce(const Turn &turn, Interrupt *stop) override;
    bool announceIfIdle(const Turn &turn, Interrupt *stop) override;
    QStringList Msg_SoundGetList(int code) override;
    void preparePlayback() override;
    void dropPreparedPlayback() override;
    void Msg_SoundPlayList(const QStringList &list) override;
    void stopPlayback() override;
    QStringList missingFiles(const QStringList &list) const override;
    QStringList filesOutsideSoundFolder(const QStringList &list) const override;
    QString outputProblem() const override;
    // How the sound server is asked (the program: SoundServerProblem).
    void setOutputCheck(std::function<QString()> check) { m_outputCheck = std::move(check); }
    // Makes the sound server's connection that outputProblem() keeps.
    void prepare() override;
    void releaseThreadResources() override;

private:
    MessageDatabase &m_database;
    SoundList &m_soundList;
    SoundListBuilder &m_builder;
    SoundPlayback &m_playback;
    Announcer &m_announcer;
    std::function<QString()> m_outputCheck;
};

} // namespace kiv
