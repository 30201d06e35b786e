#pragma once

#include <QString>
#include <QStringList>

namespace kiv {

// What one announcement step did, handed from the zone sequence to whoever
// keeps account of the day (the Log page, the announcement journal).
struct AnnouncementReport
{
    int index = 0;            // the milestone, 1..6
    QString zonesAsked;       // "[--3-----]": the zones the rooms need
    QString zonesConfirmed;   // the controller's report when playback started
    QStringList files;        // the sound list that was played
    bool announced = false;   // false when no zone was switched (nothing to say)
    bool stopped = false;     // a stop request came before the sound list ended
    QString error;            // empty on success; the cause otherwise

    bool failed() const { return !error.isEmpty(); }
};

} // namespace kiv
