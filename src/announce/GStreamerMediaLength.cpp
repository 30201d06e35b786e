// Part of the playback module (kiv-playback.so): MediaLengthMs's
// measurement.

#include "announce/PlaybackModuleCalls.h"

#include <QFile>
#include <QFileInfo>

#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <atomic>
#include <memory>

namespace kiv {

namespace {

// The decoded stream stops at raw audio: a video stream is left undecoded, so
// no video element is ever loaded for a sound file.
constexpr const char *Pipeline =
    "filesrc name=source ! decodebin caps=audio/x-raw ! audio/x-raw ! fakesink name=sink "
    "sync=false async=false";

struct GstUnref
{
    void operator()(gpointer object) const { gst_object_unref(object); }
};
using ElementPtr = std::unique_ptr<GstElement, GstUnref>;
using BusPtr = std::unique_ptr<GstBus, GstUnref>;
using PadPtr = std::unique_ptr<GstPad, GstUnref>;

struct MessageUnref
{
    void operator()(GstMessage *message) const { gst_message_unref(message); }
};
using MessagePtr = std::unique_ptr<GstMessage, MessageUnref>;

// Counts the decoded frames (samples per channel) that reach the sink. Runs on
// the pipeline's streaming thread.
struct FrameCount
{
    std::atomic<quint64> frames{0};
    std::atomic<int> rate{0};
    int bytesPerFrame = 0; // streaming thread only

    static GstPadProbeReturn probe(GstPad *, GstPadProbeInfo *info, gpointer userData)
    {
        auto *count = static_cast<FrameCount *>(userData);
        if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
            GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
            if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
                GstCaps *caps = nullptr;
                gst_event_parse_caps(event, &caps);
                GstAudioInfo audio;
                if (caps && gst_audio_info_from_caps(&audio, caps)) {
                    count->bytesPerFrame = GST_AUDIO_INFO_BPF(&audio);
                    count->rate = GST_AUDIO_INFO_RATE(&audio);
                }
            }
        } else if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
            if (count->bytesPerFrame > 0)
                count->frames += gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info)) /
                                 static_cast<gsize>(count->bytesPerFrame);
        }
        return GST_PAD_PROBE_OK;
    }
};

} // namespace

// The file is decoded as fast as the processor allows (a header's length can
// be a guess); the calling thread blocks until then, at most timeoutMs, and
// runs no event loop meanwhile.
qint64 GStreamerMediaLengthMs(const QString &path, int timeoutMs)
{
    if (!QFileInfo(path).isFile())
        return -1;
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return -1;

    // A header's length is an estimate for MPEG audio without a Xing/VBRI tag
    // (from the bit rate of the first frames: 7 s for a 23 s VBR file), so the
    // length is the decoded audio itself. Decoding runs as fast as the
    // processor allows, a few hundred times faster than playing.
    ElementPtr pipeline(gst_parse_launch(Pipeline, nullptr));
    if (!pipeline)
        return -1;
    ElementPtr source(gst_bin_get_by_name(GST_BIN(pipeline.get()), "source"));
    ElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
    if (!source || !sink)
        return -1;
    g_object_set(source.get(), "location", QFile::encodeName(path).constData(), nullptr);

    FrameCount count;
    PadPtr sinkPad(gst_element_get_static_pad(sink.get(), "sink"));
    gst_pad_add_probe(
        sinkPad.get(),
        GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
        &FrameCount::probe, &count, nullptr);

    BusPtr bus(gst_element_get_bus(pipeline.get()));
    qint64 length = -1;
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
        MessagePtr message(
            gst_bus_timed_pop_filtered(bus.get(), GstClockTime(qMax(timeoutMs, 0)) * GST_MSECOND,
                                       GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
        if (message && GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_EOS && count.rate > 0 &&
            count.frames > 0)
            length = qint64(count.frames * 1000 / quint64(count.rate.load()));
    }
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return length;
}

} // namespace kiv

extern "C" Q_DECL_EXPORT qint64 kiv_playback_media_length_ms(const QString &path, int timeoutMs)
{
    return kiv::GStreamerMediaLengthMs(path, timeoutMs);
}
