#pragma once

#include "base/FileCalls.h"
#include "base/IniDocument.h"

#include <QString>

namespace kiv {

constexpr int IniValueMaxLength = 2047;
// Far beyond any settings file the program writes (a few kilobytes): what is
// bigger is not a settings file, and is neither read nor written over.
constexpr qint64 IniFileLimitBytes = 4 * 1024 * 1024;

// SettingsFolder() + fileName; an absolute fileName is used as it stands.
QString IniPath(const QString &fileName);

// One settings file read once, changed in memory and written once: a whole
// close's worth of values lands in a single replace, so the file on disk is
// always either the old one or the new one.
//
// A file that exists but cannot be read (or is no settings file: a device, a
// folder, a file of gigabytes) is never written: its contents would be lost.
// Construction then throws Error "Unable to write to %s: <why it was not
// read>". commit() throws "Unable to write to %s: <the system's reason>" when the
// file cannot be written; the file is then left exactly as it was, and the
// next commit tries again.
class IniFileEdit
{
public:
    explicit IniFileEdit(const QString &fileName, FileCalls &calls = FileCalls::system());
    // An edit that reads every key as missing and refuses to commit: what a
    // reader uses in place of a file it could not read. problem is the reason
    // the commit gives.
    static IniFileEdit unreadable(const QString &fileName, const QString &problem = QString());

    QString path() const { return m_path; }
    bool existed() const { return m_existed; }
    QString read(const QString &section, const QString &key, const QString &def) const;
    void write(const QString &section, const QString &key, const QString &value);
    // Writes the file when something changed (or when it does not exist yet),
    // through a temporary file beside it (FileReplace). A folder that takes no
    // new file refuses the save, even when the file itself is writable:
    // writing in place could leave half a file.
    void commit();

private:
    explicit IniFileEdit(FileCalls &calls) : m_calls(&calls) {}
    FileCalls *m_calls;
    QString m_path;
    QString m_problem;
    IniDocument m_doc;
    bool m_existed = false;
    bool m_readable = true;
};

// Reads the whole file; an absent file gives an empty document and false.
// Throws Error, naming the file and the reason, when something is in its place
// that cannot be read or is no settings file (BoundedFile).
bool ReadIniDocument(const QString &path, IniDocument &doc);

// Why the settings file is not read, naming it (BoundedFile's text), or empty
// when it is read or absent: what the start-up tells the operator.
QString IniReadProblem(const QString &fileName);

// How a settings value that does not convert is reported to the operator:
// the file, the section and the key, then what is wrong with the value.
QString IniValueErrorText(const QString &path, const QString &section, const QString &key,
                          const QString &problem);

// Private-profile style access to one value: the file is opened and closed on
// every call. A missing (or unreadable) file, section or key reads as def.
QString Ini_ReadString(const QString &fileName, const QString &section, const QString &key,
                       const QString &def);

// Writes one value, creating file, section and key as needed, through an
// IniFileEdit of its own. Throws Error "Unable to write to %s".
void Ini_WriteString(const QString &fileName, const QString &section, const QString &key,
                     const QString &value);

} // namespace kiv
