#pragma once

#include <QByteArray>

#include <functional>

namespace kiv {

// Cuts the controller's byte stream into lines. Only LF ends a line; a CR is
// kept as an ordinary byte (the status parser skips it). The state lives from
// one chunk to the next and across closing and reopening the port, so a line
// cut off by a close is joined with the first bytes after the reopen.
class LineAssembler
{
public:
    // The controller's lines end with CR LF.
    static const QByteArray RxTerminator;
    // Bytes of one chunk beyond this count are dropped unprocessed.
    static constexpr int MaxChunkBytes = 1000;

    using LineHandler = std::function<void(const QByteArray &line)>;

    // Processes at most MaxChunkBytes of the chunk; onLine gets every line
    // completed on the way, without its LF.
    void feed(const char *data, qint64 size, const LineHandler &onLine);
    void feed(const QByteArray &chunk, const LineHandler &onLine)
    {
        feed(chunk.constData(), chunk.size(), onLine);
    }

    const QByteArray &pendingLine() const { return RxLine; }
    qint32 matchPos() const { return RxMatchPos; }

private:
    // 1-based position in RxTerminator of the byte that would continue a match.
    qint32 RxMatchPos = 2;
    QByteArray RxLine;
};

} // namespace kiv
