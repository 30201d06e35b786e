#pragma once

#include <QString>

namespace kiv {

// Turns a sound file name from the message store into the file to play. The
// name is taken inside the sound folder and the result is the file's real path
// (links followed), which must still lie inside the real sound folder: an
// absolute name, a ".." step or a link that leads out of the folder gives
// nothing.
//
// Stores copied from Windows name files in another letter case than the disk
// ("Bel.MP3" for bel.mp3): a name that does not exist as written is looked up
// without regard to case, one path step at a time, inside the folder only.
// A name that matches nothing is returned as written inside the folder, so the
// caller finds no file there and skips it.
class SoundFileResolver
{
public:
    explicit SoundFileResolver(const QString &soundDir);

    QString resolve(const QString &name) const;

private:
    QString lookUpIgnoringCase(const QStringList &steps) const;
    QString insideOrNothing(const QString &path) const;

    QString m_soundDir;
};

} // namespace kiv
