#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace kiv {

// One answer to a request, as a value: routes return it, the connection
// writes it. The connection adds the length, the connection's fate and the
// headers every answer carries.
struct HttpResponse
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    HttpResponse &withHeader(const QByteArray &name, const QByteArray &value);

    static HttpResponse of(int status, const QByteArray &contentType = {},
                           const QByteArray &body = {});
    static HttpResponse redirect(const QByteArray &location);

    static QByteArray reasonPhrase(int status);
    // Sent on every answer of every server of the program: nothing from
    // elsewhere runs on the pages, no type is guessed, no address leaks on.
    static const QList<QPair<QByteArray, QByteArray>> &securityHeaders();

    // The status line and the headers up to the empty line. Without a length
    // the body runs until the connection closes (a stream).
    QByteArray head(bool close, bool withLength = true) const;
};

} // namespace kiv
