// Feeds arbitrary bytes to the relay link's receive side (line assembly and
// status parsing), cut into chunks as the input itself chooses, and checks
// what must hold whatever the wire brings:
//  - nothing crashes, leaks or reads out of bounds (the sanitizers);
//  - wheels are only ever addressed as zones 1..8;
//  - the zone state is empty or "[" + eight zone characters + "]";
//  - with every chunk within the 1000-byte limit, the lines and the zone
//    state do not depend on where the stream was cut.

#include "zones/BytePort.h"
#include "zones/RelayLink.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

class NullPort : public kiv::BytePort
{
    Q_OBJECT
public:
    void open(const QString &, qint32) override { m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool writeByte(quint8) override { return m_open; }
    void deliver(const QByteArray &chunk) { emit received(chunk); }

private:
    bool m_open = false;
};

struct Outcome
{
    QStringList lines;
    QString zoneState;
    QByteArray pending;
};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool validZoneState(const QString &state)
{
    if (state.isEmpty())
        return true;
    if (state.size() != 10 || state.front() != QLatin1Char('[') || state.back() != QLatin1Char(']'))
        return false;
    for (int i = 1; i <= 8; ++i) {
        const QChar ch = state.at(i);
        if (ch != QLatin1Char('-') && (ch < QLatin1Char('1') || ch > QLatin1Char('8')))
            return false;
    }
    return true;
}

// Splits data into chunks whose sizes come from a generator seeded by the
// input; maxChunk bounds them.
Outcome run(const QByteArray &stream, uint32_t seed, int maxChunk)
{
    auto port = std::make_unique<NullPort>();
    NullPort *raw = port.get();
    kiv::RelayLink link(std::move(port));
    Outcome outcome;
    QObject::connect(&link, &kiv::RelayLink::terminalLine,
                     [&](const QString &line) { outcome.lines << line; });
    QObject::connect(&link, &kiv::RelayLink::Com_ShowZone,
                     [](int zone, bool) { check(zone >= 1 && zone <= 8); });
    link.open();

    qsizetype at = 0;
    while (at < stream.size()) {
        seed = seed * 1103515245u + 12345u;
        const int size = 1 + int((seed >> 8) % uint32_t(maxChunk));
        raw->deliver(stream.mid(at, size));
        at += size;
        check(validZoneState(link.zoneState().text()));
    }
    outcome.zoneState = link.zoneState().text();
    outcome.pending = link.lineAssembler().pendingLine();
    check(link.lineAssembler().matchPos() == 2);
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t seed = uint32_t(data[0]) | uint32_t(data[1]) << 8;
    const QByteArray stream(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    // Within the limit: any cutting gives what one byte at a time gives.
    const Outcome cut = run(stream, seed, kiv::LineAssembler::MaxChunkBytes);
    const Outcome bytes = run(stream, 0, 1);
    check(cut.lines == bytes.lines);
    check(cut.zoneState == bytes.zoneState);
    check(cut.pending == bytes.pending);

    // Chunks over the limit lose their tail but must stay harmless.
    run(stream, seed ^ 0x5a5au, 3 * kiv::LineAssembler::MaxChunkBytes);
    return 0;
}

#include "zone_line_fuzzer.moc"
