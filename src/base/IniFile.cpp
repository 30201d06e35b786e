/*
 * Resolves settings file paths and reads them through BoundedFile under IniFileLimitBytes.
 * IniFileEdit reads the file once in its constructor, keeps the IniDocument in memory, and commit
 * writes it through FileReplace. After a commit the written bytes are parsed again. A file that is
 * there but refused turns into an Error and is never written.
 */
#include "base/IniFile.h"

#include "base/BoundedFile.h"
#include "base/Error.h"
#include "base/FileReplace.h"
#include "base/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace kiv {
namespace {

Error writeError(const QString &path, const QString &reason)
{
    return Error(
        QStringLiteral("Unable to write to %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

// Why a file that was not read is not written either.
Error notOverwritten(const QString &path, const QString &reason)
{
    return writeError(
        path, QCoreApplication::translate("kiv::IniFileEdit",
                                          "berkas itu tidak dibaca (%1), jadi dibiarkan apa adanya")
                  .arg(reason));
}

QString settingsKind()
{
    return QCoreApplication::translate("kiv::IniFileEdit", "Berkas pengaturan");
}

} // namespace

QString IniPath(const QString &fileName)
{
    return QDir::isAbsolutePath(fileName) ? fileName : SettingsFolder() + fileName;
}

namespace {

BoundedRead readSettings(const QString &path)
{
    return BoundedFile::read(path, IniFileLimitBytes, settingsKind());
}

} // namespace

bool ReadIniDocument(const QString &path, IniDocument &doc)
{
    const BoundedRead file = readSettings(path);
    if (file.isRefused())
        throw Error(file.problem);
    // An absent file gives an empty document, so every read returns its default.
    doc = file.isRead() ? IniDocument::fromBytes(file.bytes) : IniDocument();
    return file.isRead();
}

QString IniReadProblem(const QString &fileName)
{
    return readSettings(IniPath(fileName)).problem;
}

IniFileEdit::IniFileEdit(const QString &fileName, FileCalls &calls)
    : m_calls(&calls), m_path(IniPath(fileName))
{
    const BoundedRead file = readSettings(m_path);
    // Throwing here, before any edit, means a refused file never reaches commit.
    if (file.isRefused())
        throw notOverwritten(m_path, file.reason);
    m_existed = file.isRead();
    m_doc = m_existed ? IniDocument::fromBytes(file.bytes) : IniDocument();
}

IniFileEdit IniFileEdit::unreadable(const QString &fileName, const QString &problem)
{
    // This uses the private constructor: the document stays empty, and m_readable false makes
    // every commit with changes throw m_problem.
    IniFileEdit edit(FileCalls::system());
    edit.m_path = IniPath(fileName);
    edit.m_existed = true;
    edit.m_readable = false;
    edit.m_problem =
        problem.isEmpty()
            ? notOverwritten(edit.m_path,
                             QCoreApplication::translate("kiv::IniFileEdit", "tidak dapat dibaca"))
                  .message()
            : problem;
    return edit;
}

QString IniFileEdit::read(const QString &section, const QString &key, const QString &def) const
{
    return m_doc.value(section, key, def);
}

void IniFileEdit::write(const QString &section, const QString &key, const QString &value)
{
    m_doc.setValue(section, key, value);
}

void IniFileEdit::commit()
{
    // When no value changed, nothing touches the disk, whether or not the file exists.
    if (!m_doc.isModified())
        return;
    if (!m_readable)
        throw Error(m_problem);
    const QByteArray bytes = m_doc.toBytes();
    const ReplaceOutcome outcome = FileReplace(*m_calls).replace(m_path, bytes);
    if (!outcome.ok)
        throw writeError(m_path, outcome.reason);
    m_existed = true;
    // Parsing the written bytes again clears the modified flag and takes up the encoding the file
    // now has, so a second commit without changes writes nothing.
    m_doc = IniDocument::fromBytes(bytes);
}

QString IniValueErrorText(const QString &path, const QString &section, const QString &key,
                          const QString &problem)
{
    return QStringLiteral("%1, [%2] %3: %4")
        .arg(QDir::toNativeSeparators(path), section, key, problem);
}

QString Ini_ReadString(const QString &fileName, const QString &section, const QString &key,
                       const QString &def)
{
    IniDocument doc;
    try {
        ReadIniDocument(IniPath(fileName), doc);
    } catch (const Error &) {
        // A refused file reads as def here, just as an absent one does.
        return def;
    }
    return doc.value(section, key, def);
}

void Ini_WriteString(const QString &fileName, const QString &section, const QString &key,
                     const QString &value)
{
    // The constructor throws for a refused file, so nothing is written over it.
    IniFileEdit edit(fileName);
    edit.write(section, key, value);
    edit.commit();
}

} // namespace kiv
