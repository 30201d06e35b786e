#include "base/IniFile.h"

#include "base/Error.h"
#include "base/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kiv {
namespace {

const QString CannotBeRead = QStringLiteral(": the file cannot be read, so it is left as it is");

Error writeError(const QString &path)
{
    return Error(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(path)));
}

} // namespace

QString IniPath(const QString &fileName)
{
    return QDir::isAbsolutePath(fileName) ? fileName : SettingsFolder() + fileName;
}

bool ReadIniDocument(const QString &path, IniDocument &doc)
{
    QFile file(path);
    if (!file.exists()) {
        doc = IniDocument();
        return false;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Unable to read %1").arg(QDir::toNativeSeparators(path)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Unable to read %1").arg(QDir::toNativeSeparators(path)));
    doc = IniDocument::fromBytes(bytes);
    return true;
}

IniFileEdit::IniFileEdit(const QString &fileName) : m_path(IniPath(fileName))
{
    try {
        m_existed = ReadIniDocument(m_path, m_doc);
    } catch (const Error &) {
        throw Error(writeError(m_path).message() + CannotBeRead);
    }
}

IniFileEdit IniFileEdit::unreadable(const QString &fileName)
{
    IniFileEdit edit;
    edit.m_path = IniPath(fileName);
    edit.m_existed = true;
    edit.m_readable = false;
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
        throw Error(writeError(m_path).message() + CannotBeRead);
    QSaveFile file(m_path);
    // A writable file in a folder that is not: write it in place rather than
    // refuse the save.
    file.setDirectWriteFallback(true);
    const QByteArray bytes = m_doc.toBytes();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw writeError(m_path);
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
