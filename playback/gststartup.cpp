#include "playback/gststartup.h"

#include "playback/playbacklog.h"

#include <QDir>

#include <gst/gst.h>

#include <cstring>

namespace {

// The audio output the players of this process play into: the sound server, or the sound card
// directly where there is one; empty when there is neither (the status line says so).
const char *findAudioOutput()
{
    const auto opens = [](const char *factory) {
        GstElement *sink = gst_element_factory_make(factory, nullptr);
        if (!sink)
            return false;
        gst_object_ref_sink(sink);
        const bool ok = gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
        return ok;
    };
    if (opens("pulsesink")) {
        qCDebug(lcPlayback) << "audio output: the sound server (pulsesink)";
        return "pulsesink";
    }
    // Without sound devices the sound card library only complains on the error output.
    if (!QDir(QStringLiteral("/dev/snd")).isEmpty(QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot) &&
        opens("alsasink")) {
        qCDebug(lcPlayback) << "audio output: the sound card (alsasink)";
        return "alsasink";
    }
    // The status line tells the student; this tells a fault report.
    qCDebug(lcPlayback) << "no audio output was found; recordings play silently";
    return "";
}

// Debian 12's mpg123 decoder asks its base class for an empty buffer when the first frame of
// an MP3 with an encoder-delay header decodes to nothing, which trips an assertion that prints
// a warning for every recording; the frame carries no sound, so that one warning is dropped.
void logFilter(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer)
{
    if (message && std::strstr(message, "gst_audio_decoder_allocate_output_buffer: assertion 'size > 0'"))
        return;
    g_log_default_handler(domain, level, message, nullptr);
}

struct TStartup
{
    QString failure; // why GStreamer could not be started, empty when it was
    const char *output = ""; // the audio output element, empty for none
};

// No pipeline exists yet; the one element the search opens and closes again is a stand-alone
// probe of its own.
TStartup startUp()
{
    TStartup startup;
    g_log_set_handler("GStreamer-Audio", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL), &logFilter, nullptr);
    GError *error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        startup.failure = QStringLiteral("the sound system could not be started (%1)")
                              .arg(error ? QString::fromUtf8(error->message) : QStringLiteral("no reason given"));
        g_clear_error(&error);
        return startup;
    }
    startup.output = findAudioOutput();
    return startup;
}

// The start-up, run by the first caller; the others wait for it.
const TStartup &startup()
{
    static const TStartup done = startUp();
    return done;
}

} // namespace

namespace gststartup {

QString failure()
{
    return startup().failure;
}

const char *audioOutput()
{
    return startup().output;
}

} // namespace gststartup
