#pragma once

#include "web/AccessRule.h"
#include "web/HttpRequest.h"
#include "web/HttpResponse.h"
#include "web/StatusSnapshot.h"

namespace kiv {

// The status server's answers, as functions of a request and the status:
//   /             the page (server-rendered; its script and style beside it)
//   /page.js, /page.css   the page's own resources, compiled in
//   /api/status   the status as JSON
//   /events       Server-Sent Events: the status JSON on every change
// Nothing here changes anything: only GET is answered. The access rule stands
// in front of every route.
class StatusRoutes
{
public:
    // How long a browser waits before it connects again after the stream
    // broke (the program was restarted, the network dropped).
    static constexpr int RetryMs = 2000;

    explicit StatusRoutes(QByteArray token);

    struct Answer
    {
        HttpResponse response;
        // The response is the head of a stream of events.
        bool opensStream = false;
    };
    Answer answer(const HttpRequest &request, const StatusSnapshot &snapshot) const;

    // One event of the stream, carrying the whole status.
    static QByteArray event(const StatusSnapshot &snapshot);

private:
    AccessRule m_access;
};

} // namespace kiv
