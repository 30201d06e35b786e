#pragma once

#include <QString>

namespace kiv {

// The system's temporary folder with a trailing "/".
QString SystemTempPath();

// Whether the program can create a file in folder: decided by trying it (the
// file is removed again), because permission bits alone miss read-only mounts,
// ACLs and a full disk.
bool CanCreateFileIn(const QString &folder);

} // namespace kiv
