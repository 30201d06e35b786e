#pragma once

#include "web/StatusSnapshot.h"

#include <QByteArray>

namespace kiv {

// The status as the JSON document of /api/status and of each event:
// {"time", "date", "automatic", "port": {"open", "device", "error"},
//  "zones", "zoneOn": [8 x bool] | [], "rooms": [{"number", "name", "active", "start", "duration",
//  "progress", "next": {"code", "time"} | null}], "journal", "source",
//  "lastError"}. Compact, on one line (as an event's data must be).
QByteArray statusJson(const StatusSnapshot &snapshot);

} // namespace kiv
