#pragma once

#include "base/FileCalls.h"

#include <QString>

namespace kiv {

// Whether a folder takes a new file now: a small file is made, written,
// synced and removed again, so a read-only folder, a read-only or full file
// system and a folder without write permission all show, each with the
// system's reason. Nothing in the folder is changed.
//
// Returns an empty text when the folder takes files; otherwise the operator's
// text, naming the folder (kind says what it holds, such as "Folder
// pengaturan") and the reason.
QString FolderWriteProblem(const QString &folder, const QString &kind,
                           FileCalls &calls = FileCalls::system());

} // namespace kiv
