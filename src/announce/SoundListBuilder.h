#pragma once

#include "announce/MessageQuery.h"
#include "base/TimeOfDay.h"

#include <QString>

#include <functional>

namespace kiv {

class Clock;
class MessageDatabase;
class SoundList;

// Builds the sound list from the message store: the sound entries of every
// message of one code, with script tokens such as "<SAPA_WAKTU>" expanded into
// the greeting for the time of day. Runs on the announcer's thread (Announcer),
// one request at a time, so no two lists are built into the one SoundList.
class SoundListBuilder
{
public:
    // Shows (true) or restores (false) the busy cursor. Called on the building
    // thread: the window's hook passes it on to the user-interface thread.
    using BusyCursor = std::function<void(bool busy)>;

    SoundListBuilder(MessageDatabase &database, SoundList &soundList, const Clock &clock);

    void setBusyCursor(BusyCursor busyCursor) { m_busyCursor = std::move(busyCursor); }

    // Closes myZQ, gives it the SQL text and opens it on the calling thread's
    // connection; the cursor stands on the first row.
    void Msg_OpenQuery(const QString &sql);

    // Replaces the list with the sound entries of the messages of code WktKd
    // (only message `id` when id > 0), in message-number order.
    void Msg_SoundGetList(int WktKd, int id);

    // Appends what the script token stx stands for; never clears the list.
    void Msg_SoundScript(const QString &stx);

    // 0 at midnight, then 201 to 204 for morning, day, afternoon and evening.
    static int GreetingCode(TimeOfDay t);

    const MessageQuery &myZQ() const { return m_myZQ; }
    const MessageQuery &myZQ2() const { return m_myZQ2; }

private:
    MessageDatabase &m_database;
    SoundList &m_soundList;
    const Clock &m_clock;
    BusyCursor m_busyCursor;
    MessageQuery m_myZQ;
    MessageQuery m_myZQ2;
};

} // namespace kiv
