/*
 * Parses a request head from the whole buffer on each call. It returns NeedMore until the empty
 * line arrives, and Refused with a status once a size limit or the syntax fails. A parsed head
 * comes back Complete with the number of bytes to remove. Size limits are checked on partial
 * input; the request line and the fields are validated only once the head is whole.
 */
#include "web/HttpRequestHead.h"

#include <QList>

namespace kiv {

namespace {

HttpRequestHead refused(int status)
{
    HttpRequestHead head;
    head.state = HttpRequestHead::State::Refused;
    head.status = status;
    return head;
}

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Rejects control bytes, space, non-ASCII bytes and separator characters.
        if (u <= 32 || u >= 127 || QByteArray("()<>@,;:\\\"/[]?={}").contains(c))
            return false;
    }
    return true;
}

QByteArray chopCr(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

HttpRequestHead HttpRequestHead::parse(const QByteArray &buffer)
{
    // Empty lines before a request are ignored (RFC 9112, 2.2), a few of them.
    qsizetype start = 0;
    // Only the first eight CR/LF bytes are skipped; with more, the request line is empty and the
    // request gets a 400.
    while (start < buffer.size() && start < 8 && (buffer[start] == '\r' || buffer[start] == '\n'))
        ++start;

    const qsizetype lineEnd = buffer.indexOf('\n', start);
    if (lineEnd < 0) {
        // Without a newline, the bytes so far are measured against the limit, so a line grows to
        // at most 8 KiB before a 414.
        if (buffer.size() - start > MaxRequestLine)
            return refused(414);
        return {};
    }
    const QByteArray requestLine = chopCr(buffer.mid(start, lineEnd - start));
    if (requestLine.size() > MaxRequestLine)
        return refused(414);

    // Fields up to the empty line, within their own limit.
    const qsizetype fieldsStart = lineEnd + 1;
    qsizetype headEnd = -1;
    QList<QByteArray> fields;
    for (qsizetype pos = fieldsStart;;) {
        const qsizetype end = buffer.indexOf('\n', pos);
        if (end < 0) {
            // The field limit counts from the first field through its line ends and the closing
            // empty line.
            if (buffer.size() - fieldsStart > MaxHeaderBytes)
                return refused(431);
            return {};
        }
        if (end + 1 - fieldsStart > MaxHeaderBytes)
            return refused(431);
        const QByteArray line = chopCr(buffer.mid(pos, end - pos));
        pos = end + 1;
        if (line.isEmpty()) {
            headEnd = pos;
            break;
        }
        // The 101st field line is refused.
        if (fields.size() >= MaxHeaderFields)
            return refused(431);
        fields.append(line);
    }

    const QList<QByteArray> parts = requestLine.split(' ');
    // Split on single spaces: a double space gives four parts and a 400.
    if (parts.size() != 3 || !isToken(parts[0]) || parts[1].isEmpty())
        return refused(400);
    const QByteArray &version = parts[2];
    if (!version.startsWith("HTTP/"))
        return refused(400);
    // "HTTPS/1.1" fails the prefix check (400); "HTTP/2" passes it but gets a 505.
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return refused(505);

    HttpRequestHead head;
    head.state = State::Complete;
    head.consumed = headEnd;
    head.method = parts[0];
    head.target = parts[1];
    head.minorVersion = version == "HTTP/1.1" ? 1 : 0;
    bool close = false;
    bool keepAlive = false;
    for (const QByteArray &field : fields) {
        const qsizetype colon = field.indexOf(':');
        // No folded lines, no blank before the colon (RFC 9112, 5.1/5.2).
        if (colon <= 0 || !isToken(field.left(colon)))
            return refused(400);
        const QByteArray name = field.left(colon).toLower();
        const QByteArray value = field.mid(colon + 1).trimmed();
        head.fields.append({name, value});
        // Options gather over repeated Connection fields, and "close" anywhere overrides
        // keep-alive below.
        if (name == "connection") {
            for (const QByteArray &option : value.split(',')) {
                const QByteArray o = option.trimmed().toLower();
                close = close || o == "close";
                keepAlive = keepAlive || o == "keep-alive";
            }
        } else if (name == "content-length") {
            bool ok = false;
            const qlonglong length = value.toLongLong(&ok);
            if (!ok || length < 0)
                return refused(400);
            // Each of several Content-Length fields is checked, and any positive one marks a body.
            head.hasBody = head.hasBody || length > 0;
        } else if (name == "transfer-encoding") {
            // Any Transfer-Encoding value counts as a body.
            head.hasBody = true;
        }
    }
    // HTTP/1.0 with "keep-alive" gives true; HTTP/1.1 with "keep-alive, close" gives false.
    head.keepAlive = !close && (head.minorVersion == 1 || keepAlive);
    return head;
}

} // namespace kiv

namespace kiv {

// Names are stored lower-cased, so a mixed-case argument never matches.
QByteArray HttpRequestHead::field(const QByteArray &lowerName) const
{
    for (const auto &f : fields)
        if (f.first == lowerName)
            return f.second;
    return {};
}

} // namespace kiv
