/*
 * Finds and opens the playback module lazily and hands out its exported functions. instance()
 * builds one process-wide object whose candidate paths come from the running program's folder.
 * loadProblem opens the first candidate that is a regular file, under a mutex; resolve reuses that
 * library and turns any failure into an Error carrying the operator-facing text.
 */
#include "announce/PlaybackModule.h"

#include "base/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct PlaybackModuleTexts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::PlaybackModule)
};

} // namespace

// Read from the kernel: this works before a QCoreApplication exists (tests,
// benchmarks, kiv-play) and is not moved by SetAppDir.
QString PlaybackModule::RunningProgramDir()
{
    // Resolves the program even when it was started through a symlink. When the result is empty it
    // falls back to Qt's application folder, which needs a QCoreApplication.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return program.isEmpty() ? QCoreApplication::applicationDirPath()
                             : QFileInfo(program).absolutePath();
}

QStringList PlaybackModule::CandidatePaths(const QString &programDir)
{
    return CandidatePaths(programDir, QLatin1String(FileName));
}

QStringList PlaybackModule::CandidatePaths(const QString &programDir, const QString &fileName)
{
    const QDir dir(programDir);
    // For programDir /opt/kiv/bin this gives /opt/kiv/lib/kiv-monitor/modules/kiv-playback.so,
    // then /opt/kiv/bin/kiv-playback.so. cleanPath removes the ".." and the doubled slash.
    return {QDir::cleanPath(dir.filePath(QStringLiteral("../lib/kiv-monitor/modules/")) +
                            QLatin1Char('/') + fileName),
            QDir::cleanPath(dir.filePath(fileName))};
}

PlaybackModule::PlaybackModule(QStringList candidates) : m_candidates(std::move(candidates)) {}

PlaybackModule &PlaybackModule::instance()
{
    static PlaybackModule module(CandidatePaths(RunningProgramDir()));
    return module;
}

QString PlaybackModule::loadProblem()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_library)
        return QString();
    for (const QString &path : m_candidates) {
        // A missing candidate falls through to the next one, but a file that fails to load ends
        // the search with that path's error.
        if (!QFileInfo(path).isFile())
            continue;
        auto library = std::make_unique<QLibrary>(path);
        if (!library->load())
            return PlaybackModuleTexts::tr("Modul pemutaran suara %1 tidak dapat dimuat: %2")
                .arg(path, library->errorString());
        // Stored only on success, so after a failure m_library stays null and the next call tries
        // again.
        m_library = std::move(library);
        return QString();
    }
    return PlaybackModuleTexts::tr("Modul pemutaran suara %1 tidak ditemukan (dicari: %2)")
        .arg(QLatin1String(FileName), m_candidates.join(QStringLiteral(", ")));
}

QFunctionPointer PlaybackModule::resolve(const char *name)
{
    const QString problem = loadProblem();
    if (!problem.isEmpty())
        throw Error(problem);
    // The lock is taken again after loadProblem released it. m_library is only ever set here,
    // never cleared, so it is non-null at this point.
    std::lock_guard<std::mutex> guard(m_mutex);
    if (QFunctionPointer function = m_library->resolve(name))
        return function;
    throw Error(PlaybackModuleTexts::tr("Modul pemutaran suara %1 tidak berisi %2")
                    .arg(m_library->fileName(), QLatin1String(name)));
}

} // namespace kiv
