#pragma once

#include <array>

namespace kiv {

// The program runs eight exam rooms, each heard through the speaker zone of
// the same number: the timetable's rooms, the relay controller's zones, the
// gate wheels and the volume rows (a level for 1..8 open zones) all count
// to this.
constexpr int ZoneCount = 8;

// A room's or a zone's number counts from 1.
constexpr bool IsZoneNumber(int number)
{
    return number >= 1 && number <= ZoneCount;
}

// One value per room or zone, indexed by its number; index 0 is unused.
template <typename T> using PerZone = std::array<T, ZoneCount + 1>;

} // namespace kiv
