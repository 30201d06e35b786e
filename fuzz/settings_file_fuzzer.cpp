// Feeds arbitrary bytes to the settings file routines as a settings file and
// checks what must hold whatever the file holds:
//  - reading any key the file names never crashes and gives at most 2047
//    characters without surrounding blanks;
//  - writing one key and reading back gives that value, and every other key
//    the file held reads as before (a write never damages its neighbours).
// The first input byte picks the key written.

#include "base/Error.h"
#include "base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using Key = std::pair<QString, QString>; // section, key

// The keys as a reader of the classic layout sees them: "[section]" lines and
// "key=value" lines; anything else is left to the routines under test.
std::vector<Key> keysOf(const QString &text)
{
    std::vector<Key> keys;
    QString section;
    bool inSection = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
            inSection = true;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (!key.isEmpty() && !key.startsWith(QLatin1Char(';')) && !key.contains(QLatin1Char('\r')))
            keys.emplace_back(section, key);
    }
    return keys;
}

bool sameName(const Key &a, const Key &b)
{
    return a.first.compare(b.first, Qt::CaseInsensitive) == 0 &&
           a.second.compare(b.second, Qt::CaseInsensitive) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(bytes);
    }
    // Lines with a lone CR, NUL bytes or a byte-order mark after the file's
    // start (two files run together) are beyond the classic layout; the
    // routines must survive them, but what counts as a key there is open.
    const QString text = QString::fromUtf8(bytes);
    const bool plain = !bytes.contains('\0') && !text.contains(QChar::ReplacementCharacter) &&
                       !text.mid(1).contains(QChar(0xFEFF));

    const std::vector<Key> keys = keysOf(text);
    const QString none = QStringLiteral("\x01none");
    std::vector<QString> before;
    for (const Key &k : keys) {
        const QString value = kiv::Ini_ReadString(path, k.first, k.second, none);
        if (value.size() > kiv::IniValueMaxLength || (value != value.trimmed() && value != none))
            std::abort();
        before.push_back(value);
    }
    if (keys.empty() || !plain)
        return 0;

    const Key target = keys[size_t(data[0]) % keys.size()];
    const QString written = QStringLiteral("fuzz value %1").arg(size);
    try {
        kiv::Ini_WriteString(path, target.first, target.second, written);
    } catch (const kiv::Error &) {
        std::abort(); // the folder is writable
    }
    if (kiv::Ini_ReadString(path, target.first, target.second, none) != written)
        std::abort();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (sameName(keys[i], target))
            continue;
        if (kiv::Ini_ReadString(path, keys[i].first, keys[i].second, none) != before[i])
            std::abort();
    }
    return 0;
}
