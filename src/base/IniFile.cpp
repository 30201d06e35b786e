#include "base/IniFile.h"

#include "base/Error.h"
#include "base/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace kiv {
namespace {

QString iniPath(const QString &fileName)
{
    return QDir::isAbsolutePath(fileName) ? fileName : AppDir() + fileName;
}

struct IniText
{
    QStringList lines;
    QString lineEnd = QStringLiteral("\n");
};

bool readIni(const QString &path, IniText &ini)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.contains(QStringLiteral("\r\n")))
        ini.lineEnd = QStringLiteral("\r\n");
    ini.lines = text.split(ini.lineEnd);
    if (ini.lines.last().isEmpty())
        ini.lines.removeLast(); // the text after the final line end
    return true;
}

// The section name of a "[name]" line, or a null string for any other line.
QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    const int close = t.indexOf(QLatin1Char(']'));
    return close < 0 ? QString() : t.mid(1, close - 1).trimmed();
}

bool isKeyLine(const QString &line, const QString &key, QString *value = nullptr)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')))
        return false;
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

bool matchesSection(const QString &line, const QString &section)
{
    const QString name = sectionName(line);
    return !name.isNull() && name.compare(section, Qt::CaseInsensitive) == 0;
}

} // namespace

QString Ini_ReadString(const QString &fileName, const QString &section, const QString &key,
                       const QString &def)
{
    IniText ini;
    if (!readIni(iniPath(fileName), ini))
        return def;
    bool inSection = false;
    for (const QString &line : ini.lines) {
        if (!sectionName(line).isNull()) {
            inSection = matchesSection(line, section);
            continue;
        }
        QString value;
        if (inSection && isKeyLine(line, key, &value))
            return value.left(IniValueMaxLength);
    }
    return def;
}

void Ini_WriteString(const QString &fileName, const QString &section, const QString &key,
                     const QString &value)
{
    const QString path = iniPath(fileName);
    IniText ini;
    readIni(path, ini);
    const QString entry = key + QLatin1Char('=') + value;

    int sectionLine = -1;
    for (int i = 0; i < ini.lines.size() && sectionLine < 0; ++i)
        if (matchesSection(ini.lines[i], section))
            sectionLine = i;

    if (sectionLine < 0) {
        ini.lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    } else {
        int lastContent = sectionLine;
        int i = sectionLine + 1;
        bool replaced = false;
        for (; i < ini.lines.size() && sectionName(ini.lines[i]).isNull(); ++i) {
            if (isKeyLine(ini.lines[i], key)) {
                // Keep the spelling already in the file; only the value changes.
                const QString &old = ini.lines[i];
                ini.lines[i] =
                    old.left(old.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
                replaced = true;
                break;
            }
            if (!ini.lines[i].trimmed().isEmpty())
                lastContent = i;
        }
        if (!replaced)
            ini.lines.insert(lastContent + 1, entry);
    }

    QSaveFile file(path);
    // A file written here always ends its last line, as Windows writes it.
    const QString text = ini.lines.join(ini.lineEnd) + ini.lineEnd;
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw Error(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(path)));
}

} // namespace kiv
