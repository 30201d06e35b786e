#include "web/StatusSnapshot.h"

namespace kiv {

std::optional<bool> StatusSnapshot::zoneOn(int n) const
{
    if (n < 1 || n > zonesOn.size())
        return std::nullopt;
    return zonesOn.at(n - 1);
}

QString shownJournalLine(const StatusSnapshot &s, int i)
{
    return s.journalShown.size() == s.journal.size() ? s.journalShown.at(i) : s.journal.at(i);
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
