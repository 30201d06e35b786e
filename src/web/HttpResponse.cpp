/*
 * Builds response heads in a fixed order. The status line with its reason phrase comes first, then
 * optional Content-Type and Content-Length, the fixed security headers and any added headers. A
 * Connection line and an empty line end the head.
 */
#include "web/HttpResponse.h"

namespace kiv {

HttpResponse &HttpResponse::withHeader(const QByteArray &name, const QByteArray &value)
{
    // Appends without replacing, so a repeated name is sent twice; it returns the response for
    // chaining.
    headers.append({name, value});
    return *this;
}

HttpResponse HttpResponse::of(int status, const QByteArray &contentType, const QByteArray &body)
{
    HttpResponse r;
    r.status = status;
    r.contentType = contentType;
    r.body = body;
    return r;
}

HttpResponse HttpResponse::redirect(const QByteArray &location)
{
    // 303: the browser follows with a GET whatever the first request was.
    return of(303).withHeader("Location", location);
}

QByteArray HttpResponse::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 303:
        return "See Other";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        // Unlisted codes fall back here: 418 yields "418 Error".
        return "Error";
    }
}

const QList<QPair<QByteArray, QByteArray>> &HttpResponse::securityHeaders()
{
    // Built once and shared by every response head.
    static const QList<QPair<QByteArray, QByteArray>> headers = {
        {"Content-Security-Policy",
         "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self'; "
         "connect-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Frame-Options", "DENY"},
    };
    return headers;
}

QByteArray HttpResponse::head(bool close, bool withLength) const
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    // Streams pass false, so the body has no length and runs until the connection closes.
    if (withLength)
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto &h : securityHeaders())
        out += h.first + ": " + h.second + "\r\n";
    // Added headers follow the security ones; an added header with the same name is sent as well
    // as the fixed one, not in its place.
    for (const auto &h : headers)
        out += h.first + ": " + h.second + "\r\n";
    // For of(200, "text/plain", "hi") with close false, the head carries "Content-Length: 2" and
    // the security lines, then "Connection: keep-alive" and a blank line.
    out += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    return out;
}

} // namespace kiv
