#pragma once

#include <QByteArray>

#include <functional>

namespace kiv {

// Cuts the controller's byte stream into lines. Only LF ends a line; a CR is
// kept as an ordinary byte (the status parser skips it). The state lives from
// one chunk to the next; the link starts a new assembler when it opens, so
// nothing of an earlier connection joins a line of the new one.
//
// A line handed on holds at most MaxLineBytes (the pending one at most twice
// that): a controller that chatters without LF would otherwise grow the
// program without end. The newest bytes are kept, so a status line at the end
// of a run of garbage is still read.
class LineAssembler
{
public:
    // The controller's lines end with CR LF.
    static const QByteArray RxTerminator;
    // Bytes of one chunk beyond this count are dropped unprocessed.
    static constexpr int MaxChunkBytes = 1000;
    static constexpr int MaxLineBytes = 4096;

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
    // Bytes dropped from the front of over-long lines since this assembler began.
    qint64 droppedBytes() const { return m_dropped; }

private:
    void trimTo(int bytes);

    // 1-based position in RxTerminator of the byte that would continue a match.
    qint32 RxMatchPos = 2;
    QByteArray RxLine;
    qint64 m_dropped = 0;
};

} // namespace kiv
