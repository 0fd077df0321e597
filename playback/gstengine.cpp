#include "playback/gstengine.h"

#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {

// Two threads: a start, which opens the file, is not held up behind a pipeline that is slow to
// come down; each pipeline's own commands still run one after another.
constexpr int kEngineThreads = 2;

std::atomic<QThread *> g_contextRunner{nullptr};

} // namespace

TElementRef makeElement(const char *factory)
{
    GstElement *element = gst_element_factory_make(factory, nullptr);
    return TElementRef(element ? GST_ELEMENT(gst_object_ref_sink(element)) : nullptr);
}

QThreadPool &enginePool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(kEngineThreads);
        // Threads are made once and kept: starting one is no work for the caller's thread.
        pool.setExpiryTimeout(-1);
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

void probeDefaultContext()
{
    // A high-priority one-shot source: the first iteration of the context, by whichever
    // thread, dispatches it before anything else.
    static const bool attached = [] {
        GSource *source = g_idle_source_new();
        g_source_set_priority(source, G_PRIORITY_HIGH);
        g_source_set_callback(
            source,
            [](gpointer) -> gboolean {
                g_contextRunner.store(QThread::currentThread());
                return G_SOURCE_REMOVE;
            },
            nullptr, nullptr);
        g_source_attach(source, g_main_context_default());
        g_source_unref(source);
        return true;
    }();
    Q_UNUSED(attached);
}

QThread *defaultContextRunner()
{
    return g_contextRunner.load();
}
