#include "base/IniFile.h"

#include "base/BoundedFile.h"
#include "base/Error.h"
#include "base/FileReplace.h"
#include "base/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace kiv {
namespace {

QString notOverwritten(const QString &problem)
{
    return problem + QLatin1Char(' ') +
           QCoreApplication::translate("kiv::IniFileEdit",
                                       "Berkas itu dibiarkan apa adanya dan tidak ditimpa.");
}

Error writeError(const QString &path, const QString &reason)
{
    return Error(
        QStringLiteral("Unable to write to %1: %2").arg(QDir::toNativeSeparators(path), reason));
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

bool ReadIniDocument(const QString &path, IniDocument &doc)
{
    const BoundedRead file = BoundedFile::read(path, IniFileLimitBytes, settingsKind());
    if (file.isRefused())
        throw Error(file.problem);
    doc = file.isRead() ? IniDocument::fromBytes(file.bytes) : IniDocument();
    return file.isRead();
}

IniFileEdit::IniFileEdit(const QString &fileName, FileCalls &calls)
    : m_calls(&calls), m_path(IniPath(fileName))
{
    try {
        m_existed = ReadIniDocument(m_path, m_doc);
    } catch (const Error &e) {
        throw Error(notOverwritten(e.message()));
    }
}

IniFileEdit IniFileEdit::unreadable(const QString &fileName, const QString &problem)
{
    IniFileEdit edit(FileCalls::system());
    edit.m_path = IniPath(fileName);
    edit.m_existed = true;
    edit.m_readable = false;
    edit.m_problem =
        problem.isEmpty()
            ? notOverwritten(
                  QCoreApplication::translate("kiv::IniFileEdit", "%1 %2 tidak dapat dibaca.")
                      .arg(settingsKind(), QDir::toNativeSeparators(edit.m_path)))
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
    if (!m_doc.isModified())
        return;
    if (!m_readable)
        throw Error(m_problem);
    const QByteArray bytes = m_doc.toBytes();
    const ReplaceOutcome outcome = FileReplace(*m_calls).replace(m_path, bytes);
    if (!outcome.ok)
        throw writeError(m_path, outcome.reason);
    m_existed = true;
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
        return def;
    }
    return doc.value(section, key, def);
}

void Ini_WriteString(const QString &fileName, const QString &section, const QString &key,
                     const QString &value)
{
    IniFileEdit edit(fileName);
    edit.write(section, key, value);
    edit.commit();
}

} // namespace kiv
