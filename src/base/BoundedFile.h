#pragma once

#include <QByteArray>
#include <QString>

namespace kiv {

// What reading one file gave: its bytes, or why it was not read.
struct BoundedRead
{
    enum class Status { Read, Absent, Refused };

    Status status = Status::Absent;
    QByteArray bytes;
    // For Refused: the operator's text, naming the file and the reason; and
    // the reason alone, for a caller that names the file itself.
    QString problem;
    QString reason;

    bool isRead() const { return status == Status::Read; }
    bool isRefused() const { return status == Status::Refused; }
};

// Reads the files the program is handed (settings, journals, imports) so that
// a wrong thing in their place cannot hang or exhaust the program: only a
// regular file is read (a device, a pipe or a folder is refused without a
// byte read), and only up to a limit that fits what the file is for. The
// check is made on the opened descriptor, so a file swapped after the check
// is not read either.
class BoundedFile
{
public:
    // kind names the file for the operator, such as "Berkas pengaturan".
    static BoundedRead read(const QString &path, qint64 limitBytes, const QString &kind);

    // For a file another reader opens (SQLite, the player): Read (with no
    // bytes) when path is a regular file, Absent when nothing is there,
    // Refused when something else is.
    static BoundedRead inspect(const QString &path, const QString &kind);
};

} // namespace kiv
