#pragma once

// What the benches read from kiv-relay-sim's time-stamped log: each byte the
// simulator received, with the moment it logged it.

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

#include <vector>

namespace kiv::bench {

struct Received
{
    QDateTime at;
    int code;
};

inline std::vector<Received> ReceivedBytes(const QString &simLog)
{
    static const QRegularExpression rx(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}) RX (\\d+) 0x"),
        QRegularExpression::MultilineOption);
    std::vector<Received> out;
    auto it = rx.globalMatch(simLog);
    while (it.hasNext()) {
        const auto m = it.next();
        out.push_back(
            {QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
             m.captured(2).toInt()});
    }
    return out;
}

} // namespace kiv::bench
