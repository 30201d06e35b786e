/*
 * Splits the target at its first "?" into path and query, decodes single parameters and finds
 * cookies in every Cookie field.
 */
#include "web/HttpRequest.h"

#include <QUrlQuery>

namespace kiv {

QByteArray HttpRequest::path() const
{
    const qsizetype mark = head.target.indexOf('?');
    return mark < 0 ? head.target : head.target.left(mark);
}

QByteArray HttpRequest::query() const
{
    const qsizetype mark = head.target.indexOf('?');
    return mark < 0 ? QByteArray() : head.target.mid(mark + 1);
}

QString HttpRequest::queryValue(const QString &name) const
{
    return QUrlQuery(QString::fromLatin1(query())).queryItemValue(name, QUrl::FullyDecoded);
}

QByteArray HttpRequest::cookie(const QByteArray &name) const
{
    for (const auto &f : head.fields) {
        if (f.first != "cookie")
            continue;
        for (const QByteArray &pair : f.second.split(';')) {
            const QByteArray p = pair.trimmed();
            const qsizetype eq = p.indexOf('=');
            // Pairs without a name, such as "=x", are skipped and the first match wins: in "a=1;
            // b=2" the name "b" gives "2".
            if (eq > 0 && p.left(eq) == name)
                return p.mid(eq + 1);
        }
    }
    return {};
}

} // namespace kiv
