#include "web/StatusSnapshot.h"

namespace kiv {

std::optional<bool> StatusSnapshot::zoneOn(int n) const
{
    // "[12------]": position n holds the digit n when that zone is on.
    if (zones.size() != 10 || n < 1 || n > 8)
        return std::nullopt;
    return zones.at(n) == QChar(u'0' + n);
}

QString journalLineMark(const QString &line)
{
    // The result is the last field of a journal line; the page's script
    // applies the same rule to the lines it receives.
    const QString result = line.section(QStringLiteral(" | "), -1).trimmed();
    for (const char *word : {"late", "error", "skipped", "unconfirmed"}) {
        const QString w = QString::fromLatin1(word);
        if (result == w || result.startsWith(w + QLatin1Char(' ')) ||
            result.startsWith(w + QLatin1Char(':')))
            return w;
    }
    return {};
}

} // namespace kiv
