#pragma once

#include <QColor>
#include <QString>

#include <array>

namespace kiv {

// What became of one room's milestone on the day of a report.
enum class Outcome {
    Done,        // announced in its minute
    Late,        // announced, but after its minute had begun by a second or more
    Error,       // the announcement failed
    Unconfirmed, // played, but the controller never reported the zones asked for
    Skipped,     // the journal tells why it was not announced
    NoResult,    // begun ("announcing") and never finished: a crash or a power cut
    Missing,     // enabled, its time has passed, and the journal never mentions it
    Pending,     // enabled, and its time has not come yet
};
constexpr int OutcomeCount = 8;

constexpr std::array<Outcome, OutcomeCount> AllOutcomes = {
    Outcome::Done,    Outcome::Late,     Outcome::Error,   Outcome::Unconfirmed,
    Outcome::Skipped, Outcome::NoResult, Outcome::Missing, Outcome::Pending};

// How a report draws an outcome: the one table of the report's colours.
// A hollow mark is a ring in the colour with the paper showing inside.
struct OutcomeStyle
{
    QColor colour;
    bool hollow = false;
};
OutcomeStyle StyleOf(Outcome outcome);

// The legend's word for an outcome ("tepat waktu", "terlambat", ...).
QString OutcomeLabel(Outcome outcome);

} // namespace kiv
