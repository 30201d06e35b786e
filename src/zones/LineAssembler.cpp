#include "zones/LineAssembler.h"

namespace kiv {

const QByteArray LineAssembler::RxTerminator = QByteArrayLiteral("\r\n");

void LineAssembler::feed(const char *data, qint64 size, const LineHandler &onLine)
{
    const qint64 count = qMin<qint64>(size, MaxChunkBytes);
    const qint32 terminatorLength = qint32(RxTerminator.size());
    for (qint64 n = 0; n < count; ++n) {
        const char b = data[n];
        // RxMatchPos is back at 2 after every byte, so only LF is ever
        // compared and a CR before it stays in the line.
        if (b == RxTerminator.at(RxMatchPos - 1)) {
            if (RxMatchPos >= terminatorLength) {
                trimTo(MaxLineBytes);
                QByteArray line;
                line.swap(RxLine);
                RxMatchPos = 1;
                ++RxMatchPos;
                onLine(line);
            } else {
                ++RxMatchPos;
            }
        } else {
            RxMatchPos = 2;
            RxLine.append(b);
            // Trimmed in steps, not at every byte, so a long run stays cheap.
            if (RxLine.size() >= 2 * MaxLineBytes)
                trimTo(MaxLineBytes);
        }
    }
}

void LineAssembler::trimTo(int bytes)
{
    const qint64 excess = RxLine.size() - bytes;
    if (excess <= 0)
        return;
    RxLine.remove(0, excess);
    m_dropped += excess;
}

} // namespace kiv
