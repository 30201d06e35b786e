/*
 * Maps a sound name, relative to the sound folder, to a real path inside that folder. Absolute
 * names and names with a ".." step are refused. The name is tried as written, then step by step
 * ignoring case, and an existing result is canonicalised and dropped if it lies outside the
 * folder.
 */
#include "announce/SoundFileResolver.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kiv {

SoundFileResolver::SoundFileResolver(const QString &soundDir) : m_soundDir(soundDir)
{
    // Trailing slashes are trimmed but a lone "/" is kept, so "/snd//" becomes "/snd" before one
    // slash is added when joining.
    while (m_soundDir.size() > 1 && m_soundDir.endsWith(QLatin1Char('/')))
        m_soundDir.chop(1);
}

QString SoundFileResolver::resolve(const QString &name) const
{
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return {};
    const QStringList steps = name.split(QLatin1Char('/'));
    if (steps.contains(QStringLiteral("..")))
        return {};
    const QString asWritten = m_soundDir + QLatin1Char('/') + name;
    // isSymLink also catches a dangling link, which exists() reports as missing; insideOrNothing
    // then gives empty for it.
    if (QFileInfo(asWritten).exists() || QFileInfo(asWritten).isSymLink())
        return insideOrNothing(asWritten);
    const QString found = lookUpIgnoringCase(steps);
    // With no match at all, the as-written path is returned even though it does not exist, rather
    // than empty.
    return found.isEmpty() ? asWritten : insideOrNothing(found);
}

QString SoundFileResolver::lookUpIgnoringCase(const QStringList &steps) const
{
    QString path = m_soundDir;
    for (const QString &step : steps) {
        // Empty steps, as from "a//b", and "." are skipped.
        if (step.isEmpty() || step == QLatin1String("."))
            continue;
        const QString exact = path + QLatin1Char('/') + step;
        if (QFileInfo(exact).exists()) {
            path = exact;
            continue;
        }
        // Sorted, so that two names differing only in case always give the same one.
        const QStringList entries = QDir(path).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        auto match = std::find_if(entries.begin(), entries.end(), [&](const QString &entry) {
            return entry.compare(step, Qt::CaseInsensitive) == 0;
        });
        if (match == entries.end())
            return {};
        path += QLatin1Char('/') + *match;
    }
    return path;
}

QString SoundFileResolver::insideOrNothing(const QString &path) const
{
    const QString realDir = QFileInfo(m_soundDir).canonicalFilePath();
    const QString real = QFileInfo(path).canonicalFilePath();
    if (realDir.isEmpty() || real.isEmpty())
        return {}; // a dangling link, or a folder that went away meanwhile
    // The appended slash keeps "/snd2/x" from matching "/snd", and it refuses the folder itself.
    return real.startsWith(realDir + QLatin1Char('/')) ? real : QString();
}

} // namespace kiv
