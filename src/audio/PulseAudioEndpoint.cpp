#include "audio/PulseAudioEndpoint.h"

#include "audio/ChannelVolumes.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

static_assert(kiv::ChannelVolumes::FullScale == PA_VOLUME_NORM);

namespace kiv {

namespace {

// The server resolves this name to whatever sink is the default at the moment
// of the call, so a change of output device in the desktop's mixer is followed.
constexpr const char *DefaultSink = "@DEFAULT_SINK@";

void signalLoop(pa_threaded_mainloop *loop)
{
    pa_threaded_mainloop_signal(loop, 0);
}

struct SinkQuery
{
    pa_threaded_mainloop *loop = nullptr;
    bool found = false;
    uint32_t index = PA_INVALID_INDEX;
    pa_cvolume volume{};
};

void onContextState(pa_context *, void *userdata)
{
    signalLoop(static_cast<pa_threaded_mainloop *>(userdata));
}

void onSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *userdata)
{
    auto *query = static_cast<SinkQuery *>(userdata);
    if (eol == 0 && info) {
        query->found = true;
        query->index = info->index;
        query->volume = info->volume;
    }
    signalLoop(query->loop);
}

void onSuccess(pa_context *, int, void *userdata)
{
    signalLoop(static_cast<pa_threaded_mainloop *>(userdata));
}

} // namespace

struct PulseAudioEndpoint::Connection
{
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    bool ready = false;
    ChannelBalance balance; // guarded by the loop's lock

    ~Connection()
    {
        if (loop)
            pa_threaded_mainloop_stop(loop);
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop)
            pa_threaded_mainloop_free(loop);
    }

    bool contextGood() const { return PA_CONTEXT_IS_GOOD(pa_context_get_state(context)); }

    // Called with the loop locked: blocks until the server has answered the
    // operation, or the connection has broken.
    void await(pa_operation *operation)
    {
        if (!operation)
            return;
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && contextGood())
            pa_threaded_mainloop_wait(loop);
        pa_operation_unref(operation);
    }

    // Called with the loop locked.
    SinkQuery defaultSink()
    {
        SinkQuery query;
        query.loop = loop;
        await(pa_context_get_sink_info_by_name(context, DefaultSink, onSinkInfo, &query));
        return query;
    }
};

PulseAudioEndpoint::PulseAudioEndpoint(const QString &server)
    : m_server(server), m_connection(std::make_unique<Connection>())
{
}

PulseAudioEndpoint::Connection &PulseAudioEndpoint::connection() const
{
    // Made at the first call rather than with the endpoint: the window is on
    // the screen before the program waits for the sound server.
    std::call_once(m_connectOnce, [this] { connect(*m_connection, m_server); });
    return *m_connection;
}

void PulseAudioEndpoint::connect(Connection &c, const QString &server)
{
    c.loop = pa_threaded_mainloop_new();
    if (!c.loop)
        return;
    c.context = pa_context_new(pa_threaded_mainloop_get_api(c.loop), "Kiv Monitor");
    if (!c.context)
        return;
    pa_context_set_state_callback(c.context, onContextState, c.loop);

    const QByteArray serverName = server.toUtf8();
    // Never spawn a server of our own: the output belongs to the desktop's.
    if (pa_context_connect(c.context, server.isEmpty() ? nullptr : serverName.constData(),
                           PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return;
    if (pa_threaded_mainloop_start(c.loop) < 0)
        return;

    pa_threaded_mainloop_lock(c.loop);
    while (pa_context_get_state(c.context) != PA_CONTEXT_READY && c.contextGood())
        pa_threaded_mainloop_wait(c.loop);
    c.ready = pa_context_get_state(c.context) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(c.loop);
}

PulseAudioEndpoint::~PulseAudioEndpoint() = default;

bool PulseAudioEndpoint::isPresent() const
{
    return connection().ready;
}

bool PulseAudioEndpoint::isConnected() const
{
    const Connection &c = connection();
    if (!c.ready)
        return false;
    pa_threaded_mainloop_lock(c.loop);
    const bool connected = pa_context_get_state(c.context) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(c.loop);
    return connected;
}

void PulseAudioEndpoint::setMasterLevel(float level)
{
    Connection &c = connection();
    // Like the endpoint the system was designed for, a level outside the scalar
    // range is refused, silently.
    if (!c.ready || !(level >= 0.0f && level <= 1.0f))
        return;
    const std::uint32_t target = ChannelVolumes::stepsForLevel(level);

    pa_threaded_mainloop_lock(c.loop);
    const SinkQuery sink = c.defaultSink();
    if (sink.found && c.contextGood()) {
        const ChannelBalance::Volumes current(sink.volume.values,
                                              sink.volume.values + sink.volume.channels);
        const ChannelBalance::Volumes scaled = c.balance.scaledTo(sink.index, current, target);
        pa_cvolume channels = sink.volume;
        std::copy(scaled.begin(), scaled.end(), channels.values);
        c.await(pa_context_set_sink_volume_by_name(c.context, DefaultSink, &channels, onSuccess,
                                                   c.loop));
    }
    pa_threaded_mainloop_unlock(c.loop);
}

float PulseAudioEndpoint::masterLevel() const
{
    Connection &c = connection();
    if (!c.ready)
        return 0.0f;
    pa_threaded_mainloop_lock(c.loop);
    const SinkQuery sink = c.defaultSink();
    pa_threaded_mainloop_unlock(c.loop);
    if (!sink.found)
        return 0.0f;
    // The loudest channel, as a master volume control shows it.
    return ChannelVolumes::levelForSteps(pa_cvolume_max(&sink.volume));
}

} // namespace kiv
