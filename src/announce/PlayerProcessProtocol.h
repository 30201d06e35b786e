#pragma once

#include "announce/PlaybackModuleCalls.h"
#include "announce/SoundListPlayer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

// What travels between the program (ProcessListPlayer) and the list player's
// own process (kiv-play), in one place so the two cannot drift apart.
//
// The program hands the files as separate arguments after "--" and never as
// text to be split, so any file name arrives as it is. kiv-play answers one
// line per event on its standard output, naming the file by its index in the
// list, and ends with exactly one closing line:
//
//   begin 0 | end 0 | cutoff 2 | stopped 1      an event for the file at that index
//   done 1 | done 0                             the list played to its end / was stopped
//   error <message, percent-encoded UTF-8>      the list failed; nothing more is played
//
// Given --paths-on-input in the place of "--" and the files, it starts what
// every list needs (the playback module, GStreamer and its plugins) at once
// and then reads the files from its standard input, one line each
// (PathsInput), ended by an empty line; standard input then serves for the
// stop as below. A list is so prepared while the program still waits for
// the zones, and its first sound does not wait for the process's start.
// Standard input ending before the empty line ends it with "done 0".
//
// Given --measure-length-ms TIMEOUT and one file, it plays nothing and writes
// the file's decoded length instead, "length <ms>" (-1: not a sound), or an
// error line when the playback module cannot be opened.
//
// The program asks for a stop by closing kiv-play's standard input (a line
// "stop" does the same).
namespace PlayerProcess {

// The program's name, beside the playback module (PlaybackModule).
inline constexpr char ProgramFileName[] = "kiv-play";
inline constexpr char StopLine[] = "stop";

struct Request
{
    PlaybackLimits limits;
    PlaybackOutput output;
    QStringList paths;
    // The language of kiv-play's messages, as [Misc] Language holds it
    // ("id", "en"); empty: the texts as written (Indonesian).
    QString language = QString();
    // At least 0: measure the length of the one file, at most this long;
    // nothing is played.
    int measureTimeoutMs = -1;
    // The paths come on standard input, not as arguments (paths is empty).
    bool pathsOnInput = false;
};

// The arguments of kiv-play for request (without the program's own name).
QStringList Arguments(const Request &request);
// The request the arguments describe, or nullopt with the reason in *problem.
std::optional<Request> ParseArguments(const QStringList &arguments, QString *problem);

// The files of a list as kiv-play reads them with --paths-on-input: each
// path percent-encoded on a line of its own (a file name may hold a line
// break), then an empty line.
QByteArray PathsInput(const QStringList &paths);
// Takes the paths from the front of input once it holds the whole list, and
// leaves what follows in input; nullopt while the empty line has not come.
std::optional<QStringList> TakePathsInput(QByteArray &input);

// One line kiv-play writes (ending in '\n').
QByteArray EventLine(PlaybackEvent::Kind kind, int index);
QByteArray DoneLine(bool completed);
QByteArray ErrorLine(const QString &message);
QByteArray LengthLine(qint64 lengthMs);

struct Line
{
    enum Type { Event, Done, Failure, Length, Unknown };
    Type type = Unknown;
    PlaybackEvent::Kind kind = PlaybackEvent::Begin; // Event
    int index = -1;                                  // Event
    bool completed = false;                          // Done
    QString message;                                 // Failure
    qint64 lengthMs = -1;                            // Length
};
// A line as read, without its '\n'.
Line ParseLine(const QByteArray &line);

// Finds which file of paths an event of the playing list is about. Events
// come in the list's order and a file that vanished is skipped without one,
// so the search goes on from the file last begun; a path that appears twice
// is told apart by that order.
class EventIndex
{
public:
    explicit EventIndex(QStringList paths) : m_paths(std::move(paths)) {}
    // -1 when the path is not in the rest of the list.
    int indexOf(const PlaybackEvent &event);

private:
    QStringList m_paths;
    int m_current = -1;
};

} // namespace PlayerProcess

} // namespace kiv
