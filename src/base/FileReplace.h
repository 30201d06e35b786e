#pragma once

#include "base/FileCalls.h"

#include <QByteArray>
#include <QString>

namespace kiv {

// How a replace ended.
struct ReplaceOutcome
{
    bool ok = true;
    // On failure: the system's error number and its text ("No space left on
    // device"), and whether the new bytes are in place all the same (only a
    // failing sync of the folder, after the rename, leaves them there).
    int error = 0;
    QString reason;
    bool replaced = true;
};

// Replaces a whole file so that the file on disk is always the old one or the
// new one, never a mix: the bytes go to a temporary file beside it, which is
// synced and renamed over the old one, and then the folder is synced so the
// rename itself survives a power cut. On any failure before the rename the old
// file is left exactly as it was and the temporary file is removed.
class FileReplace
{
public:
    explicit FileReplace(FileCalls &calls = FileCalls::system()) : m_calls(calls) {}

    ReplaceOutcome replace(const QString &path, const QByteArray &bytes) const;

    // The size of the pieces the bytes are written in.
    static constexpr qsizetype BlockSize = 64 * 1024;

private:
    int openTemporary(const QString &path, QByteArray *tempName) const;

    FileCalls &m_calls;
};

} // namespace kiv
