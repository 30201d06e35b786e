#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace kiv {

// The code that links GStreamer (the list player and the length measurement)
// is a module of its own, opened at the first sound played or measured. Until
// then neither GStreamer nor its base libraries are mapped: on an exam machine
// the program idles for most of the day. Once open the module stays, as
// GStreamer cannot be shut down and started again in one process.
//
// The program and the module are built together: the functions it exports
// take and return the program's own C++ types.
class PlaybackModule
{
public:
    static constexpr const char *FileName = "kiv-playback.so";

    // Where the module is looked for, in order, for a program file in
    // programDir: ../lib/kiv-monitor/modules from there (the build tree and an
    // installation alike), then beside the program (a portable copy).
    static QStringList CandidatePaths(const QString &programDir);
    // The same places for another file that lives beside the module (the
    // list player's program, kiv-play).
    static QStringList CandidatePaths(const QString &programDir, const QString &fileName);

    // The folder of the running program file.
    static QString RunningProgramDir();

    explicit PlaybackModule(QStringList candidates);

    PlaybackModule(const PlaybackModule &) = delete;
    PlaybackModule &operator=(const PlaybackModule &) = delete;

    // The module of this process, looked for from the running program file.
    static PlaybackModule &instance();

    // Empty once the module is open (opening it now if not yet), else the
    // operator-facing reason why it cannot be. A failed open is tried again
    // at the next call. Any thread.
    QString loadProblem();

    // The function the module exports under name; throws Error with the
    // reason when the module cannot be opened or lacks it. Any thread.
    QFunctionPointer resolve(const char *name);

    template <typename Function> Function resolveAs(const char *name)
    {
        return reinterpret_cast<Function>(resolve(name));
    }

private:
    const QStringList m_candidates;
    std::mutex m_mutex;
    // Set once open. Its end does not unload the module (QLibrary never does
    // without unload()), so what GStreamer left running keeps its code.
    std::unique_ptr<QLibrary> m_library;
};

} // namespace kiv
