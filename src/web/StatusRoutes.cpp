/*
 * Maps a request and the current snapshot to an Answer. The method and a body are checked first,
 * then the access rule's verdict, then the exact path. Only /events sets opensStream, and its
 * response body already holds the reconnection delay and the first event.
 */
#include "web/StatusRoutes.h"

#include "web/StatusJson.h"
#include "web/StatusPage.h"

#include <QFile>

namespace kiv {

namespace {

HttpResponse resource(const QString &name, const QByteArray &type)
{
    // Both resources are read from Qt's resource system under ":/web/". If one cannot be opened,
    // the answer is a bare 500 with no body.
    QFile file(QStringLiteral(":/web/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return HttpResponse::of(500);
    // no-cache lets a browser keep the file but makes it revalidate each time.
    return HttpResponse::of(200, type, file.readAll()).withHeader("Cache-Control", "no-cache");
}

} // namespace

StatusRoutes::StatusRoutes(QByteArray token) : m_access(std::move(token)) {}

QByteArray StatusRoutes::event(const StatusSnapshot &snapshot)
{
    return "data: " + statusJson(snapshot) + "\n\n";
}

StatusRoutes::Answer StatusRoutes::answer(const HttpRequest &request,
                                          const StatusSnapshot &snapshot) const
{
    // Every other method, HEAD included, gets 405 with Allow: GET.
    if (request.head.method != "GET")
        return {HttpResponse::of(405).withHeader("Allow", "GET")};
    // A GET carrying a body is refused before the access rule is asked.
    if (request.head.hasBody)
        return {HttpResponse::of(400)};

    switch (m_access.judge(request)) {
    case AccessRule::Verdict::Refuse:
        return {HttpResponse::of(401, "text/html; charset=utf-8", StatusPage::tokenNeeded())
                    .withHeader("Cache-Control", "no-store")};
    case AccessRule::Verdict::AllowAndKeepToken:
        // The client is sent to the same target without the token, with the access rule's cookie
        // header. no-store keeps the redirect itself out of caches.
        return {HttpResponse::redirect(AccessRule::targetWithoutToken(request))
                    .withHeader("Set-Cookie", m_access.cookieHeader())
                    .withHeader("Cache-Control", "no-store")};
    case AccessRule::Verdict::Allow:
        break;
    }

    // The paths are compared exactly, so "/index.html" or "/api/status/" falls through to 404.
    const QByteArray path = request.path();
    if (path == "/")
        return {HttpResponse::of(200, "text/html; charset=utf-8", StatusPage::render(snapshot))
                    .withHeader("Cache-Control", "no-store")};
    if (path == "/api/status")
        return {HttpResponse::of(200, "application/json", statusJson(snapshot))
                    .withHeader("Cache-Control", "no-store")};
    if (path == "/events") {
        HttpResponse head = HttpResponse::of(200, "text/event-stream; charset=utf-8");
        // withHeader changes head in place, so the discarded return value loses nothing.
        head.withHeader("Cache-Control", "no-store");
        // The stream begins with "retry: 2000\n" and then "data: {…}\n\n", so a new reader sees
        // the current status before any change.
        head.body = "retry: " + QByteArray::number(RetryMs) + "\n" + event(snapshot);
        return {head, true};
    }
    if (path == "/page.js")
        return {resource(QStringLiteral("page.js"), "text/javascript; charset=utf-8")};
    if (path == "/page.css")
        return {resource(QStringLiteral("page.css"), "text/css; charset=utf-8")};
    return {HttpResponse::of(404, "text/plain; charset=utf-8", "404\n")};
}

} // namespace kiv
