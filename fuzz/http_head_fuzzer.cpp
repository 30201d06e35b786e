// Feeds arbitrary bytes to the HTTP core's request-head reader, as a client
// would send them, and then to the status page's access rule, checking what
// must hold whatever a client sends:
//  - nothing crashes, leaks or reads out of bounds (the sanitizers);
//  - a refusal carries one of the statuses the connection answers with;
//  - a complete head lies within the bytes at hand and within the bounds;
//  - the verdict does not depend on how much more the client sent after the
//    point where the head was decided (the connection acts on the first one);
//  - the access rule lets a peer from elsewhere, or this computer under a
//    name that is not its own, in only with the token.

#include "web/AccessRule.h"
#include "web/HttpRequest.h"
#include "web/HttpRequestHead.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using kiv::HttpRequestHead;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const HttpRequestHead whole = HttpRequestHead::parse(bytes);

    switch (whole.state) {
    case HttpRequestHead::State::Refused:
        check(whole.status == 400 || whole.status == 414 || whole.status == 431 ||
              whole.status == 505);
        break;
    case HttpRequestHead::State::Complete:
        check(whole.consumed > 0 && whole.consumed <= bytes.size());
        check(!whole.method.isEmpty() && !whole.target.isEmpty());
        check(whole.target.size() <= HttpRequestHead::MaxRequestLine);
        check(whole.fields.size() <= HttpRequestHead::MaxHeaderFields);
        break;
    case HttpRequestHead::State::NeedMore:
        check(whole.status == 0);
        break;
    }

    // The shortest prefix that decides must decide as the whole does.
    if (whole.state != HttpRequestHead::State::NeedMore) {
        for (qsizetype n = 0; n <= bytes.size(); ++n) {
            const HttpRequestHead part = HttpRequestHead::parse(bytes.left(n));
            if (part.state == HttpRequestHead::State::NeedMore)
                continue;
            check(part.state == whole.state);
            check(part.status == whole.status);
            check(part.consumed == whole.consumed);
            check(part.method == whole.method && part.target == whole.target);
            break;
        }
    }

    if (whole.state == HttpRequestHead::State::Complete) {
        const kiv::AccessRule rule("0123456789abcdef0123456789abcdef");
        const kiv::HttpRequest fromElsewhere{whole, QHostAddress(QStringLiteral("192.0.2.10"))};
        const kiv::AccessRule::Verdict verdict = rule.judge(fromElsewhere);
        if (verdict != kiv::AccessRule::Verdict::Refuse)
            check(bytes.contains("0123456789abcdef0123456789abcdef") ||
                  QByteArray::fromPercentEncoding(bytes).contains(
                      "0123456789abcdef0123456789abcdef"));
        const QByteArray target = kiv::AccessRule::targetWithoutToken(fromElsewhere);
        check(target.startsWith(fromElsewhere.path()));
        // From this computer under a loopback name nothing is asked; under
        // any other name the token is, as from elsewhere.
        const kiv::HttpRequest local{whole, QHostAddress(QHostAddress::LocalHost)};
        if (kiv::AccessRule::isLocalHostName(whole.field("host")))
            check(rule.judge(local) == kiv::AccessRule::Verdict::Allow);
        else
            check(rule.judge(local) == verdict);
    }
    return 0;
}
