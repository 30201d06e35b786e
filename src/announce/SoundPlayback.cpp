#include "announce/SoundPlayback.h"

#include "announce/ProcessListPlayer.h"
#include "announce/SoundFileResolver.h"
#include "announce/SoundList.h"
#include "base/BoundedFile.h"
#include "base/Clock.h"
#include "base/ProgramPaths.h"

#include <QDir>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kiv {

namespace {

// A playback's pipeline, decoders and streaming threads allocate and free a
// few MiB, spread over the allocator's per-thread arenas; the allocator keeps
// those pages, so without this the program's resident memory creeps up with
// the announcements of the day although nothing is kept. Nothing plays at
// this point; the trim takes a millisecond or two (6 ms at worst measured
// on a loaded two-core machine).
void ReleaseFreedHeap()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

SoundPlayback::SoundPlayback(SoundList &soundList, VolumeAdjust volAutoAjust,
                             PlayerFactory makePlayer, MemoryRelease releaseMemory)
    : m_soundList(soundList), m_volAutoAjust(std::move(volAutoAjust)),
      m_makePlayer(std::move(makePlayer)), m_releaseMemory(std::move(releaseMemory)),
      m_soundDir(SoundFolder())
{
    if (!m_makePlayer)
        // Each list in a process of its own, which gives back what GStreamer
        // took when the list ends; the process's start costs about 50 ms
        // before the first sound (bench/README.md).
        m_makePlayer = [] { return std::make_unique<ProcessListPlayer>(); };
    if (!m_releaseMemory)
        m_releaseMemory = ReleaseFreedHeap;
}

void SoundPlayback::setSoundDir(const QString &soundDir)
{
    std::lock_guard<std::mutex> guard(m_dirMutex);
    m_soundDir = soundDir.isEmpty() ? SoundFolder() : soundDir;
}

QString SoundPlayback::soundDir() const
{
    std::lock_guard<std::mutex> guard(m_dirMutex);
    return m_soundDir;
}

QString SoundPlayback::SoundFilePath(const QString &soundDir, const QString &line)
{
    return SoundFileResolver(soundDir).resolve(line);
}

bool SoundPlayback::IsPlayableFile(const QString &path)
{
    return !path.isEmpty() && BoundedFile::inspect(path, QString()).isRead();
}

void SoundPlayback::stop()
{
    std::lock_guard<std::mutex> guard(m_playerMutex);
    if (!m_player)
        return;
    m_stopRequested = true;
    m_player->stop();
}

void SoundPlayback::prepare()
{
    if (m_prepared)
        return;
    try {
        m_prepared = m_makePlayer();
    } catch (...) {
        // Made again for the list, which then says why it cannot be.
        return;
    }
    m_prepared->prepare();
}

void SoundPlayback::dropPrepared()
{
    m_prepared.reset();
}

bool SoundPlayback::Msg_SoundPlayList(Interrupt *interrupt)
{
    // Declared before the player, so it runs after the player has gone.
    struct ReleaseMemoryAtEnd
    {
        const MemoryRelease &releaseMemory;
        bool played = false;
        ~ReleaseMemoryAtEnd()
        {
            if (played)
                releaseMemory();
        }
    } releaseMemoryAtEnd{m_releaseMemory};
    // Whichever way the call ends, a prepared player is used up by it.
    std::unique_ptr<SoundListPlayer> player = std::move(m_prepared);
    if (interrupt && interrupt->isRaised())
        return false;
    const QStringList lines = m_soundList.lines();
    if (lines.isEmpty())
        return true;

    releaseMemoryAtEnd.played = true;
    if (!player) {
        player = m_makePlayer();
        // Readied while the volume is set.
        player->prepare();
    }
    if (m_volAutoAjust)
        m_volAutoAjust();

    // Missing files are left out here; the player skips one that goes missing
    // while the list plays.
    const QString dir = soundDir();
    QStringList paths;
    for (const QString &line : lines) {
        const QString path = SoundFilePath(dir, line);
        if (IsPlayableFile(path))
            paths << path;
    }

    {
        std::lock_guard<std::mutex> playerGuard(m_playerMutex);
        m_player = player.get();
        m_stopRequested = false;
    }
    // Forget the player before it goes, whichever way the call ends.
    struct Release
    {
        SoundPlayback &self;
        Interrupt *interrupt;
        ~Release()
        {
            if (interrupt)
                interrupt->setWaker(nullptr);
            std::lock_guard<std::mutex> playerGuard(self.m_playerMutex);
            self.m_player = nullptr;
        }
    } release{*this, interrupt};
    if (interrupt) {
        interrupt->setWaker([this] { stop(); });
        // A raise between the first look and the waker would be lost.
        if (interrupt->isRaised())
            return false;
    }

    const bool completed = player->playList(paths);
    return completed && !m_stopRequested;
}

} // namespace kiv
