// Part of the playback module (kiv-playback.so).

#include "announce/GStreamerListPlayer.h"

#include "base/Error.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>

#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <vector>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct GaplessListPlayerTexts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::GaplessListPlayer)
};

} // namespace

namespace {

// playbin's "flags": audio only, so no video or subtitle element is built.
constexpr guint PlayFlagAudio = 1u << 1;
// A stream that reports its end this much sooner than its decoded length
// (measured on the monotonic clock) did not play it all.
constexpr qint64 EarlyEndToleranceMs = 100;
// How long a stream that failed at a later file may go on playing what it
// already has, beyond its own length.
constexpr qint64 TailDrainMarginMs = 500;
constexpr int BusPollMs = 20;
// The stream's buffer asked of the sound server: above the 2 s a sink renders
// ahead while idle (see where it is set).
constexpr qint64 StreamBufferUs = 4000000;
// The one format of the stream: the common rate of announcement files and of
// sound servers' defaults.
const QString OutputCaps = QStringLiteral("audio/x-raw,format=S16LE,rate=44100,channels=2");

void InitGStreamer()
{
    static const bool ready = [] {
        GError *error = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (error)
            g_error_free(error);
        return ok;
    }();
    if (!ready)
        throw Error(GaplessListPlayerTexts::tr("Lapisan media GStreamer tidak dapat dijalankan"));
}

// The elements after playbin, the sink named "out"; null when they cannot
// be made.
GstElement *MakeOutputBin(const PlaybackOutput &output)
{
    // Every file is brought to one format before the output, so that a list
    // of files of different rates or channel counts stays one stream: a
    // change of format makes the PulseAudio sink open a new stream.
    const QByteArray description =
        (QStringLiteral("audioconvert ! audioresample ! capsfilter caps=") + OutputCaps +
         QStringLiteral(" ! ") +
         (output.sinkElement.isEmpty() ? QStringLiteral("pulsesink") : output.sinkElement) +
         QStringLiteral(" name=out"))
            .toUtf8();
    GError *parseError = nullptr;
    GstElement *bin = gst_parse_bin_from_description(description.constData(), TRUE, &parseError);
    if (parseError)
        g_error_free(parseError);
    return bin;
}

// Loads the plugins a list of the usual files needs: loading them takes
// much of the time between a fresh process's playList and its first sound.
void LoadPlugins(const PlaybackOutput &output)
{
    // What playbin builds on a WAV or an MP3 file; a name this system's
    // GStreamer does not have is passed over.
    for (const char *name : {"filesrc", "typefind", "decodebin", "uridecodebin", "wavparse",
                             "mpegaudioparse", "mpg123audiodec", "queue"}) {
        if (GstElementFactory *factory = gst_element_factory_find(name)) {
            if (GstPluginFeature *loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory)))
                gst_object_unref(loaded);
            gst_object_unref(factory);
        }
    }
    // Typefinding asks every type finder; loading them now spares the first
    // file that.
    GList *finders = gst_type_find_factory_get_list();
    for (GList *item = finders; item; item = item->next) {
        if (GstPluginFeature *loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(item->data)))
            gst_object_unref(loaded);
    }
    gst_plugin_feature_list_free(finders);
    if (GstElement *playbin = gst_element_factory_make("playbin", nullptr))
        gst_object_unref(gst_object_ref_sink(playbin));
    if (GstElement *bin = MakeOutputBin(output))
        gst_object_unref(gst_object_ref_sink(bin));
}

void PrepareGStreamer(const PlaybackOutput &output)
{
    InitGStreamer();
    // A loaded plugin stays loaded: once per process is enough.
    static std::once_flag loaded;
    std::call_once(loaded, [&] { LoadPlugins(output); });
}

QString TakeErrorText(GError *error, gchar *debug)
{
    const QString text = error ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    g_free(debug);
    return text;
}

QByteArray UriOf(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
}

template <typename T> struct GstUnref
{
    void operator()(T *object) const
    {
        if (object)
            gst_object_unref(object);
    }
};
template <typename T> using GstPtr = std::unique_ptr<T, GstUnref<T>>;

} // namespace

// One pipeline over a run of files. The streaming threads write the fields
// under `mutex`; the playing thread reads them when it is woken through the
// bus.
struct GStreamerListPlayer::Stream
{
    QStringList paths;

    std::mutex mutex;
    // Files handed to playbin, in order, not yet started at the sink.
    std::deque<int> queued;
    // The file most recently handed to playbin: the one being decoded.
    int decoding = -1;
    // The file whose samples reach the sink now.
    int atSink = -1;
    // Decoded length per file, in nanoseconds, as it reached the sink.
    std::vector<guint64> decodedNs;
    GstAudioInfo format{};
    bool formatKnown = false;

    // The playing thread waits on wakeCv, woken for every bus message and
    // stop(). It never runs an event loop of its own: whoever plays does so
    // off the window's thread (the worker, the operator's playback thread).
    std::mutex wakeMutex;
    std::condition_variable wakeCv;
    bool woken = false;

    void wake()
    {
        std::lock_guard<std::mutex> guard(wakeMutex);
        woken = true;
        wakeCv.notify_all();
    }

    // Called on a streaming thread when playbin wants the next file.
    void queueNext(GstElement *playbin)
    {
        QByteArray uri;
        {
            std::lock_guard<std::mutex> guard(mutex);
            int next = decoding + 1;
            // A file removed since the list was made is skipped like a missing one.
            while (next < paths.size() && !QFileInfo(paths.at(next)).isFile())
                ++next;
            if (next >= paths.size())
                return;
            decoding = next;
            queued.push_back(next);
            uri = UriOf(paths.at(next));
        }
        g_object_set(playbin, "uri", uri.constData(), nullptr);
    }

    // Called on the streaming thread that feeds the sink.
    void atSinkPad(GstPadProbeInfo *info, GstElement *pipeline)
    {
        if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
            GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
            std::lock_guard<std::mutex> guard(mutex);
            if (atSink >= 0 && formatKnown && GST_AUDIO_INFO_BPF(&format) > 0 &&
                GST_AUDIO_INFO_RATE(&format) > 0) {
                const guint64 frames = gst_buffer_get_size(buffer) / GST_AUDIO_INFO_BPF(&format);
                decodedNs[std::size_t(atSink)] +=
                    gst_util_uint64_scale(frames, GST_SECOND, GST_AUDIO_INFO_RATE(&format));
            }
            return;
        }
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
            GstCaps *caps = nullptr;
            gst_event_parse_caps(event, &caps);
            std::lock_guard<std::mutex> guard(mutex);
            formatKnown = caps && gst_audio_info_from_caps(&format, caps);
        } else if (GST_EVENT_TYPE(event) == GST_EVENT_STREAM_START) {
            int index = -1;
            {
                std::lock_guard<std::mutex> guard(mutex);
                if (queued.empty())
                    return;
                index = atSink = queued.front();
                queued.pop_front();
            }
            gst_element_post_message(
                pipeline, gst_message_new_application(
                              GST_OBJECT(pipeline), gst_structure_new("kiv-file-begin", "index",
                                                                      G_TYPE_INT, index, nullptr)));
        }
    }

    qint64 decodedMs(int from, int to)
    {
        std::lock_guard<std::mutex> guard(mutex);
        guint64 ns = 0;
        for (int i = qMax(0, from); i < to && i < int(decodedNs.size()); ++i)
            ns += decodedNs[std::size_t(i)];
        return qint64(ns / GST_MSECOND);
    }
};

GStreamerListPlayer::GStreamerListPlayer(PlaybackLimits limits, PlaybackOutput output,
                                         PlaybackObserver observer)
    : m_limits(limits), m_output(std::move(output)), m_observer(std::move(observer))
{
}

GStreamerListPlayer::~GStreamerListPlayer() = default;

void GStreamerListPlayer::notify(PlaybackEvent::Kind kind, const QString &path)
{
    if (m_observer)
        m_observer(PlaybackEvent{kind, path});
}

void GStreamerListPlayer::stop()
{
    m_stopRequested = true;
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard<std::mutex> guard(m_streamMutex);
        stream = m_stream;
    }
    if (stream)
        stream->wake();
}

bool GStreamerListPlayer::playList(const QStringList &paths)
{
    int next = 0;
    while (next < paths.size()) {
        next = playStream(paths, next);
        if (next < 0)
            return false;
    }
    return true;
}

int GStreamerListPlayer::playStream(const QStringList &paths, int first)
{
    InitGStreamer();
    while (first < paths.size() && !QFileInfo(paths.at(first)).isFile())
        ++first;
    if (first >= paths.size())
        return int(paths.size());

    GstPtr<GstElement> pipeline(gst_element_factory_make("playbin", nullptr));
    if (!pipeline)
        throw Error(
            GaplessListPlayerTexts::tr("%1 tidak dapat diputar: playbin GStreamer tidak ada")
                .arg(paths.at(first)));
    gst_object_ref_sink(pipeline.get());

    GstElement *sink = MakeOutputBin(m_output);
    GstPtr<GstElement> out(sink ? gst_bin_get_by_name(GST_BIN(sink), "out") : nullptr);
    if (!sink || !out) {
        if (sink)
            gst_object_unref(gst_object_ref_sink(sink));
        throw Error(GaplessListPlayerTexts::tr("%1 tidak dapat diputar: keluaran suara tidak ada "
                                               "(gstreamer1.0-pulseaudio)")
                        .arg(paths.at(first)));
    }
    if (m_output.sinkElement.isEmpty()) {
        // A sink with no other stream renders ahead by its own largest
        // latency (a null sink: 2 s), and a new stream may take back from
        // that only as much as the latency it asks for: with pulsesink's
        // default of 200 ms the list begins, and so ends, up to two seconds
        // late, the zones open all that time. Asking for more than the sink
        // can hold ahead lets the server rewind all of it, so the first sample
        // plays at once; the end is still told by the server's own clock.
        g_object_set(out.get(), "buffer-time", gint64(StreamBufferUs), nullptr);
        g_object_set(out.get(), "client-name", "Kiv Monitor", nullptr);
        if (!m_output.sinkDevice.isEmpty())
            g_object_set(out.get(), "device", m_output.sinkDevice.toUtf8().constData(), nullptr);
        if (!m_output.server.isEmpty())
            g_object_set(out.get(), "server", m_output.server.toUtf8().constData(), nullptr);
    }
    // playbin takes its own reference to the sink.
    g_object_set(pipeline.get(), "audio-sink", sink, "flags", PlayFlagAudio, nullptr);

    auto stream = std::make_shared<Stream>();
    stream->paths = paths;
    stream->decodedNs.assign(std::size_t(paths.size()), 0);
    stream->decoding = first;
    stream->queued.push_back(first);
    g_object_set(pipeline.get(), "uri", UriOf(paths.at(first)).constData(), nullptr);

    g_signal_connect(pipeline.get(), "about-to-finish",
                     G_CALLBACK(+[](GstElement *playbin, gpointer data) {
                         static_cast<Stream *>(data)->queueNext(playbin);
                     }),
                     stream.get());

    GstPtr<GstPad> sinkPad(gst_element_get_static_pad(out.get(), "sink"));
    struct ProbeData
    {
        Stream *stream;
        GstElement *pipeline;
    } probeData{stream.get(), pipeline.get()};
    if (sinkPad)
        gst_pad_add_probe(
            sinkPad.get(),
            GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
            +[](GstPad *, GstPadProbeInfo *info, gpointer data) {
                auto *d = static_cast<ProbeData *>(data);
                d->stream->atSinkPad(info, d->pipeline);
                return GST_PAD_PROBE_OK;
            },
            &probeData, nullptr);

    GstPtr<GstBus> bus(gst_element_get_bus(pipeline.get()));

    // Calls tick every intervalMs and at every wake until done().
    auto runUntil = [&](int intervalMs, const std::function<void()> &tick,
                        const std::function<bool()> &done) {
        tick();
        while (!done()) {
            {
                std::unique_lock<std::mutex> guard(stream->wakeMutex);
                stream->wakeCv.wait_for(guard, std::chrono::milliseconds(intervalMs),
                                        [&] { return stream->woken; });
                stream->woken = false;
            }
            tick();
        }
    };
    // The cut-off of the file playing (or of the start), looked at on every
    // tick: it is a safety net of seconds, so a tick's lateness does not matter.
    QDeadlineTimer limit(QDeadlineTimer::Forever);

    enum class Outcome { Running, Ended, Failed, CutOff, Stopped };
    Outcome outcome = Outcome::Running;
    QString failure;
    int failedFile = -1;
    int current = -1; // the file last announced as begun
    bool playing = false;
    QElapsedTimer sincePlaying;

    auto finish = [&](Outcome how) {
        if (outcome != Outcome::Running)
            return;
        outcome = how;
    };
    auto sinkIsSource = [&](GstObject *source) {
        for (GstObject *o = source; o; o = GST_OBJECT_PARENT(o))
            if (o == GST_OBJECT(sink))
                return true;
        return false;
    };
    // The limit runs from the file's start; its length may become known only
    // after it started, so the limit is set again until it is.
    QElapsedTimer sinceBegin;
    bool limitFromLength = false;
    auto armLimitFor = [&] {
        gint64 length = -1;
        qint64 ms = m_limits.unknownLengthLimitMs;
        limitFromLength =
            gst_element_query_duration(pipeline.get(), GST_FORMAT_TIME, &length) && length > 0;
        if (limitFromLength)
            ms = qint64(length / GST_MSECOND);
        const qint64 left = ms + m_limits.endMarginMs - sinceBegin.elapsed();
        limit.setRemainingTime(std::clamp<qint64>(left, 0, std::numeric_limits<int>::max()));
    };
    auto handle = [&](GstMessage *message) {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
            GError *error = nullptr;
            gchar *debug = nullptr;
            gst_message_parse_error(message, &error, &debug);
            const QString text = TakeErrorText(error, debug);
            std::lock_guard<std::mutex> guard(stream->mutex);
            if (sinkIsSource(GST_MESSAGE_SRC(message))) {
                failedFile = current >= 0 ? current : first;
                failure = GaplessListPlayerTexts::tr("%1 tidak dapat diputar: keluaran suara: %2")
                              .arg(paths.at(failedFile), text);
            } else {
                failedFile = stream->decoding;
                failure = text.isEmpty() ? GaplessListPlayerTexts::tr("%1 tidak dapat diputar")
                                               .arg(paths.at(failedFile))
                                         : QStringLiteral("%1: %2").arg(paths.at(failedFile), text);
            }
            finish(Outcome::Failed);
            break;
        }
        case GST_MESSAGE_EOS:
            finish(Outcome::Ended);
            break;
        case GST_MESSAGE_STATE_CHANGED:
            if (GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline.get()) && !playing) {
                GstState state;
                gst_message_parse_state_changed(message, nullptr, &state, nullptr);
                if (state == GST_STATE_PLAYING) {
                    playing = true;
                    if (current >= 0)
                        armLimitFor();
                }
            }
            break;
        case GST_MESSAGE_APPLICATION: {
            const GstStructure *s = gst_message_get_structure(message);
            int index = -1;
            if (s && gst_structure_has_name(s, "kiv-file-begin") &&
                gst_structure_get_int(s, "index", &index)) {
                if (current >= 0)
                    notify(PlaybackEvent::End, paths.at(current));
                current = index;
                sinceBegin.start();
                limitFromLength = false;
                notify(PlaybackEvent::Begin, paths.at(current));
                if (playing)
                    armLimitFor();
            }
            break;
        }
        default:
            break;
        }
    };
    auto drainBus = [&] {
        while (outcome == Outcome::Running) {
            if (m_stopRequested) {
                finish(Outcome::Stopped);
                break;
            }
            GstMessage *message = gst_bus_pop(bus.get());
            if (!message)
                break;
            handle(message);
            gst_message_unref(message);
        }
    };
    gst_bus_set_sync_handler(
        bus.get(),
        +[](GstBus *, GstMessage *, gpointer data) {
            static_cast<Stream *>(data)->wake();
            return GST_BUS_PASS;
        },
        stream.get(), nullptr);
    {
        std::lock_guard<std::mutex> guard(m_streamMutex);
        m_stream = stream;
    }

    // The bus wakes the wait; the interval is a safety net for a wake-up that
    // a message posted while the wait was being set up could miss, and the
    // beat on which the cut-off is looked at.
    auto tick = [&] {
        drainBus();
        if (outcome == Outcome::Running && limit.hasExpired())
            finish(playing ? Outcome::CutOff : Outcome::Failed);
        if (outcome == Outcome::Running && playing && current >= 0 && !limitFromLength)
            armLimitFor();
    };
    limit.setRemainingTime(m_limits.loadTimeoutMs);

    // Timed from the request to play, not from the notice that it plays: the
    // notice can be late on a busy machine, and the early-end check must never
    // blame a stream for that.
    sincePlaying.start();
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // The reason follows on the bus; without one the file is to blame.
        failedFile = first;
    }
    runUntil(BusPollMs, tick, [&] { return outcome != Outcome::Running; });
    if (outcome == Outcome::Failed && failure.isEmpty()) {
        if (failedFile < 0)
            failedFile = current >= 0 ? current : first;
        failure = GaplessListPlayerTexts::tr("%1 tidak dapat dibuka").arg(paths.at(failedFile));
    }

    // A later file failed while earlier ones were still on their way to the
    // loudspeakers: let the sink play what it has before closing it.
    if (outcome == Outcome::Failed && failedFile > current && current >= 0 && playing) {
        const qint64 heardBy = stream->decodedMs(first, failedFile);
        const qint64 left = heardBy - sincePlaying.elapsed();
        if (left > 0) {
            GstClock *clock = gst_element_get_clock(pipeline.get());
            const GstClockTime base = gst_element_get_base_time(pipeline.get());
            QElapsedTimer waited;
            waited.start();
            runUntil(
                10, [] {},
                [&] {
                    const GstClockTime now = clock ? gst_clock_get_time(clock) : 0;
                    const qint64 runningMs = now > base ? qint64((now - base) / GST_MSECOND) : 0;
                    return runningMs >= heardBy || waited.elapsed() > left + TailDrainMarginMs ||
                           m_stopRequested;
                });
            if (clock)
                gst_object_unref(clock);
        }
    }

    {
        std::lock_guard<std::mutex> guard(m_streamMutex);
        m_stream.reset();
    }
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);

    const int atEnd = current >= 0 ? current : first;
    switch (outcome) {
    case Outcome::Failed:
        if (failedFile > first && (!playing || current < 0)) {
            // A later file failed while the stream was still starting, before
            // anything was heard: the files before it play on their own first.
            // The file that had reached the sink was already announced.
            struct ObserverRestore
            {
                PlaybackObserver &observer;
                PlaybackObserver saved;
                ~ObserverRestore() { observer = std::move(saved); }
            } restore{m_observer, m_observer};
            if (current >= 0) {
                bool repeated = true;
                m_observer = [&restore, repeated](const PlaybackEvent &e) mutable {
                    if (repeated && e.kind == PlaybackEvent::Begin) {
                        repeated = false;
                        return;
                    }
                    if (restore.saved)
                        restore.saved(e);
                };
            }
            const int next = playStream(paths.mid(0, failedFile), first);
            if (next < 0)
                return -1;
            throw Error(failure);
        }
        if (current >= 0 && failedFile > current)
            notify(PlaybackEvent::End, paths.at(current));
        throw Error(failure);
    case Outcome::Stopped:
        notify(PlaybackEvent::Stopped, paths.at(atEnd));
        return -1;
    case Outcome::CutOff:
        notify(PlaybackEvent::CutOff, paths.at(atEnd));
        return atEnd + 1;
    default:
        break;
    }

    // The end notice without the sound: the stream ended sooner than what it
    // decoded could have been heard.
    const qint64 decoded = stream->decodedMs(first, int(paths.size()));
    const qint64 elapsed = playing ? sincePlaying.elapsed() : 0;
    if (elapsed + EarlyEndToleranceMs < decoded) {
        int file = first;
        qint64 upTo = 0;
        for (int i = first; i < paths.size(); ++i) {
            upTo += stream->decodedMs(i, i + 1);
            file = i;
            if (upTo > elapsed)
                break;
        }
        throw Error(GaplessListPlayerTexts::tr(
                        "Pemutaran %1 berhenti lebih awal: %2 md dari %3 md terputar")
                        .arg(paths.at(file))
                        .arg(elapsed)
                        .arg(decoded));
    }
    if (current >= 0)
        notify(PlaybackEvent::End, paths.at(current));
    return int(paths.size());
}

} // namespace kiv

extern "C" Q_DECL_EXPORT kiv::SoundListPlayer *
kiv_playback_make_list_player(const kiv::PlaybackLimits &limits, const kiv::PlaybackOutput &output,
                              kiv::PlaybackObserver observer)
{
    return new kiv::GStreamerListPlayer(limits, output, std::move(observer));
}

extern "C" Q_DECL_EXPORT void kiv_playback_prepare(const kiv::PlaybackOutput &output)
{
    // A failure here shows again, with its reason, when the list plays.
    try {
        kiv::PrepareGStreamer(output);
    } catch (...) {
    }
}
