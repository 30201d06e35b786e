#pragma once

#include "base/TimeOfDay.h"

#include <QString>

#include <optional>

namespace kiv {

// The stored fields of one room. A start of 0 is both "null" and "no start":
// every rule that needs a start tests for > 0.
struct ScheduleRow
{
    std::optional<int> no;  // room = zone = gate wheel, meaningful 1..8
    QString ruang;          // room name, at most 20 characters
    std::optional<int> drs; // duration in minutes (16-bit)
    bool sts = false;       // takes part in automatic announcements
    TimeOfDay w_awl;        // exam start
    bool c_pra = false;
    bool c_mid = false;
    bool c_15 = false;
    bool c_04 = false;
    bool c_akh = false;
    bool c_awl = false;

    bool operator==(const ScheduleRow &o) const
    {
        return no == o.no && ruang == o.ruang && drs == o.drs && sts == o.sts && w_awl == o.w_awl &&
               c_pra == o.c_pra && c_mid == o.c_mid && c_15 == o.c_15 && c_04 == o.c_04 &&
               c_akh == o.c_akh && c_awl == o.c_awl;
    }
    bool operator!=(const ScheduleRow &o) const { return !(*this == o); }
};

constexpr int RoomNameMaxLength = 20;

// What a room's timetable gives at one moment; empty members are null.
struct DerivedFields
{
    std::optional<TimeOfDay> w_pra;
    std::optional<TimeOfDay> w_mid;
    std::optional<TimeOfDay> w_15;
    std::optional<TimeOfDay> w_04;
    std::optional<TimeOfDay> w_akh;
    std::optional<int> w_nn; // minutes remaining
    std::optional<int> prog; // percent elapsed, 0..100
};

} // namespace kiv
