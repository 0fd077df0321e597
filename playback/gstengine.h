#pragma once

// What the GStreamer player stands on: owning handles for GStreamer's reference-counted
// objects, the pool its blocking calls run on, and which thread runs the default GLib main
// context.

#include <gst/gst.h>

#include <memory>

class QThread;
class QThreadPool;

struct TGstUnref
{
    void operator()(gpointer object) const { gst_object_unref(object); }
};
using TElementRef = std::unique_ptr<GstElement, TGstUnref>;
using TBusRef = std::unique_ptr<GstBus, TGstUnref>;
using TPadRef = std::unique_ptr<GstPad, TGstUnref>;

struct TMessageUnref
{
    void operator()(GstMessage *message) const { gst_message_unref(message); }
};
using TMessageRef = std::unique_ptr<GstMessage, TMessageUnref>;

// A new element of `factory`, ours alone (not floating): a bin it is added to takes a
// reference of its own, and whatever is not added is released by the handle. Null when the
// factory is not installed.
TElementRef makeElement(const char *factory);

// The pool the players' state changes and seeks run on, shared by the players of the process.
QThreadPool &enginePool();

// Starts watching which thread runs the default GLib main context; once per process.
void probeDefaultContext();
// The thread seen running the default GLib main context (Qt's GLib event dispatcher does, on
// the thread it serves); null until one has, and for good under another dispatcher.
QThread *defaultContextRunner();
