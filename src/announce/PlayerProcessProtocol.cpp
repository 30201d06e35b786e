/*
 * Builds and reads everything that passes between the program and kiv-play. Arguments and
 * ParseArguments are inverses over one set of option names. PathsInput and TakePathsInput frame
 * the file list sent on standard input. The *Line writers produce the output lines that ParseLine
 * turns back into a Line, and EventIndex maps an event's path back to a list index. The option and
 * event-word tables are shared by the writing and reading sides, so their spellings cannot
 * disagree. Malformed lines parse as Unknown rather than failing.
 */
#include "announce/PlayerProcessProtocol.h"

#include <QCoreApplication>
#include <QFile>

namespace kiv::PlayerProcess {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct PlayerProcessTexts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::PlayerProcess)
};

const QString LoadTimeoutOption = QStringLiteral("--load-timeout-ms");
const QString EndMarginOption = QStringLiteral("--end-margin-ms");
const QString UnknownLengthOption = QStringLiteral("--unknown-length-limit-ms");
const QString SinkOption = QStringLiteral("--sink");
const QString ServerOption = QStringLiteral("--server");
const QString SinkElementOption = QStringLiteral("--sink-element");
const QString LanguageOption = QStringLiteral("--lang");
const QString MeasureOption = QStringLiteral("--measure-length-ms");
const QString EndOfOptions = QStringLiteral("--");
const QString PathsOnInputOption = QStringLiteral("--paths-on-input");

// The words of the event lines, in PlaybackEvent::Kind's order.
const char *const EventWords[] = {"begin", "end", "cutoff", "stopped"};
// EventLine indexes EventWords by kind, and ParseLine turns a word's position back into a Kind, so
// the array's order must follow the enum.
constexpr int EventWordCount = int(sizeof EventWords / sizeof EventWords[0]);

} // namespace

// The three limits are always written. Text options are written only when non-empty, so
// ParseArguments leaves the Request default for them.
QStringList Arguments(const Request &request)
{
    QStringList out{LoadTimeoutOption,   QString::number(request.limits.loadTimeoutMs),
                    EndMarginOption,     QString::number(request.limits.endMarginMs),
                    UnknownLengthOption, QString::number(request.limits.unknownLengthLimitMs)};
    const std::pair<const QString &, const QString &> texts[] = {
        {SinkOption, request.output.sinkDevice},
        {ServerOption, request.output.server},
        {SinkElementOption, request.output.sinkElement},
        {LanguageOption, request.language}};
    for (const auto &[option, value] : texts) {
        if (!value.isEmpty())
            out << option << value;
    }
    if (request.measureTimeoutMs >= 0)
        out << MeasureOption << QString::number(request.measureTimeoutMs);
    // --paths-on-input goes last because ParseArguments rejects anything after it.
    if (request.pathsOnInput)
        out << PathsOnInputOption;
    else
        out << EndOfOptions << request.paths;
    return out;
}

// Walks option/value pairs until "--". For example, ["--sink","hw","--","a.wav"] gives sinkDevice
// "hw" and paths ["a.wav"].
std::optional<Request> ParseArguments(const QStringList &arguments, QString *problem)
{
    Request request;
    int i = 0;
    for (; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        if (option == EndOfOptions)
            break;
        if (option == PathsOnInputOption) {
            if (i + 1 < arguments.size()) {
                *problem =
                    PlayerProcessTexts::tr("Setelah %1 tidak boleh ada argumen lain").arg(option);
                return std::nullopt;
            }
            // Measuring needs exactly one path after "--", which this form never has.
            if (request.measureTimeoutMs >= 0) {
                *problem = PlayerProcessTexts::tr("%1 tidak dapat dipakai bersama %2")
                               .arg(MeasureOption, option);
                return std::nullopt;
            }
            request.pathsOnInput = true;
            return request;
        }
        // Every remaining option takes a value, so an option given as the last argument has none.
        if (i + 1 >= arguments.size()) {
            *problem = PlayerProcessTexts::tr("Nilai untuk %1 tidak ada").arg(option);
            return std::nullopt;
        }
        const QString &value = arguments.at(++i);
        if (option == SinkOption) {
            request.output.sinkDevice = value;
            continue;
        }
        if (option == ServerOption) {
            request.output.server = value;
            continue;
        }
        if (option == SinkElementOption) {
            request.output.sinkElement = value;
            continue;
        }
        if (option == LanguageOption) {
            request.language = value;
            continue;
        }
        // The numeric options share one parsing path through a pointer to the field they set.
        int *limit = option == LoadTimeoutOption     ? &request.limits.loadTimeoutMs
                     : option == EndMarginOption     ? &request.limits.endMarginMs
                     : option == UnknownLengthOption ? &request.limits.unknownLengthLimitMs
                     : option == MeasureOption       ? &request.measureTimeoutMs
                                                     : nullptr;
        if (!limit) {
            *problem = PlayerProcessTexts::tr("Pilihan tidak dikenal: %1").arg(option);
            return std::nullopt;
        }
        bool ok = false;
        *limit = value.toInt(&ok);
        // "abc" fails toInt and "-5" is negative; both are refused. 0 is accepted.
        if (!ok || *limit < 0) {
            *problem = PlayerProcessTexts::tr("Nilai %1 untuk %2 bukan bilangan milidetik")
                           .arg(value, option);
            return std::nullopt;
        }
    }
    // The loop ran out without meeting "--". A "--" with nothing after it yields an empty list,
    // which is accepted unless measuring.
    if (i >= arguments.size()) {
        *problem =
            PlayerProcessTexts::tr("Daftar berkas suara tidak ada (setelah %1)").arg(EndOfOptions);
        return std::nullopt;
    }
    request.paths = arguments.mid(i + 1);
    if (request.measureTimeoutMs >= 0 && request.paths.size() != 1) {
        *problem = PlayerProcessTexts::tr("%1 mengukur tepat satu berkas, bukan %2")
                       .arg(MeasureOption)
                       .arg(request.paths.size());
        return std::nullopt;
    }
    return request;
}

// Percent-encoding turns a '\n' inside a name into "%0A", so each path stays on one line. The
// final '\n' makes the empty closing line: ["a b"] gives "a%20b\n\n".
QByteArray PathsInput(const QStringList &paths)
{
    QByteArray out;
    for (const QString &path : paths)
        out += QFile::encodeName(path).toPercentEncoding() + '\n';
    return out + '\n';
}

// Scans without consuming until the empty line arrives, so a partial list stays in input for the
// next call. With "x\n\nstop\n" it returns ["x"] and leaves "stop\n".
std::optional<QStringList> TakePathsInput(QByteArray &input)
{
    QStringList paths;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = input.indexOf('\n', start);
        if (end < 0)
            return std::nullopt;
        if (end == start) {
            input.remove(0, end + 1);
            return paths;
        }
        paths << QFile::decodeName(QByteArray::fromPercentEncoding(input.mid(start, end - start)));
        start = end + 1;
    }
}

// For example, kind 1 with index 3 gives "end 3\n".
QByteArray EventLine(PlaybackEvent::Kind kind, int index)
{
    return QByteArray(EventWords[kind]) + ' ' + QByteArray::number(index) + '\n';
}

QByteArray LengthLine(qint64 lengthMs)
{
    return QByteArrayLiteral("length ") + QByteArray::number(lengthMs) + '\n';
}

QByteArray DoneLine(bool completed)
{
    return completed ? QByteArrayLiteral("done 1\n") : QByteArrayLiteral("done 0\n");
}

QByteArray ErrorLine(const QString &message)
{
    // Percent-encoded, so a message that holds a line break (a file name may)
    // stays one line.
    return QByteArrayLiteral("error ") + message.toUtf8().toPercentEncoding() + '\n';
}

// Splits at the first space; text with no space is Unknown. The caller must strip the '\n'.
// Trailing text after a number makes toInt fail, giving Unknown.
Line ParseLine(const QByteArray &text)
{
    Line line;
    const qsizetype space = text.indexOf(' ');
    if (space < 0)
        return line;
    const QByteArray word = text.left(space);
    const QByteArray rest = text.mid(space + 1);
    if (word == "error") {
        line.type = Line::Failure;
        line.message = QString::fromUtf8(QByteArray::fromPercentEncoding(rest));
        return line;
    }
    bool ok = false;
    if (word == "length") {
        const qint64 lengthMs = rest.toLongLong(&ok);
        // -1 is the "not a sound" answer. Anything lower is Unknown.
        if (ok && lengthMs >= -1) {
            line.type = Line::Length;
            line.lengthMs = lengthMs;
        }
        return line;
    }
    const int number = rest.toInt(&ok);
    if (!ok)
        return line;
    if (word == "done" && (number == 0 || number == 1)) {
        line.type = Line::Done;
        line.completed = number == 1;
        return line;
    }
    // The word's position is the kind: "cutoff 2" gives Event with kind 2 and index 2.
    for (int kind = 0; kind < EventWordCount; ++kind) {
        if (word == EventWords[kind] && number >= 0) {
            line.type = Line::Event;
            line.kind = PlaybackEvent::Kind(kind);
            line.index = number;
            return line;
        }
    }
    return line;
}

// Only Begin moves m_current; other events are first matched against the file last begun. With
// paths [a,b,a]: Begin a gives 0, End a gives 0, and the next Begin a searches from 1 and gives 2.
int EventIndex::indexOf(const PlaybackEvent &event)
{
    // A file's own End, CutOff or Stopped names the file last begun.
    if (event.kind != PlaybackEvent::Begin && m_current >= 0 && m_paths.at(m_current) == event.path)
        return m_current;
    for (int i = m_current + 1; i < m_paths.size(); ++i) {
        if (m_paths.at(i) == event.path) {
            if (event.kind == PlaybackEvent::Begin)
                m_current = i;
            return i;
        }
    }
    return -1;
}

} // namespace kiv::PlayerProcess
