#pragma once

#include "base/IniDocument.h"

#include <QString>

namespace kiv {

constexpr int IniValueMaxLength = 2047;

// SettingsFolder() + fileName; an absolute fileName is used as it stands.
QString IniPath(const QString &fileName);

// One settings file read once, changed in memory and written once: a whole
// close's worth of values lands in a single replace, so the file on disk is
// always either the old one or the new one.
//
// A file that exists but cannot be read is never written: its contents would
// be lost: construction then throws Error "Unable to write to %s: the file
// cannot be read, ...". commit() throws "Unable to write to %s" when the file
// cannot be written.
class IniFileEdit
{
public:
    explicit IniFileEdit(const QString &fileName);
    // An edit that reads every key as missing and refuses to commit: what a
    // reader uses in place of a file it could not read.
    static IniFileEdit unreadable(const QString &fileName);

    QString path() const { return m_path; }
    bool existed() const { return m_existed; }
    QString read(const QString &section, const QString &key, const QString &def) const;
    void write(const QString &section, const QString &key, const QString &value);
    // Writes the file when something changed (or when it does not exist yet).
    // The file is replaced through a temporary beside it; when the folder does
    // not allow that but the file itself is writable, it is written in place.
    void commit();

private:
    IniFileEdit() = default;
    QString m_path;
    IniDocument m_doc;
    bool m_existed = false;
    bool m_readable = true;
};

// Reads the whole file; an absent file gives an empty document and false.
// Throws Error when the file exists but cannot be read.
bool ReadIniDocument(const QString &path, IniDocument &doc);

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
