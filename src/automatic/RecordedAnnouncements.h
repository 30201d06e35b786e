#pragma once

#include "automatic/AnnouncementPorts.h"

#include <functional>

namespace kiv {

class AnnouncementLock;
class MessageDatabase;
class SoundList;
class SoundListBuilder;
class SoundPlayback;

// The message store and the player as automatic mode uses them: the sound list
// of one message code, played under the one announcement lock that the
// operator's commands take too.
class RecordedAnnouncements : public AnnouncementOutput
{
public:
    RecordedAnnouncements(MessageDatabase &database, SoundList &soundList,
                          SoundListBuilder &builder, SoundPlayback &playback,
                          AnnouncementLock &lock);
    void lock() override;
    void unlock() override;
    bool try_lock() override;
    bool lockUnlessStopped(Interrupt *stop) override;
    QStringList Msg_SoundGetList(int code) override;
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
    AnnouncementLock &m_lock;
    std::function<QString()> m_outputCheck;
};

} // namespace kiv
