#include "playback/gstengine.h"

#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {

// One thread: the engine's commands run one after another, and a machine under load has
// one more busy thread per player rather than several competing with the user-interface thread.
constexpr int kEngineThreads = 1;

std::atomic<QThread *> g_contextRunner{nullptr};

} // namespace

TElementRef MakeElement(const char *factory)
{
    GstElement *element = gst_element_factory_make(factory, nullptr);
    return TElementRef(element ? GST_ELEMENT(gst_object_ref_sink(element)) : nullptr);
}

QThreadPool &EnginePool()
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

void ProbeDefaultContext()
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

QThread *DefaultContextRunner()
{
    return g_contextRunner.load();
}
