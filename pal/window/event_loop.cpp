// The main thread's wait over the GLib main context, and the watched descriptor as a GLib source
// whose prepare step asks the owner how long it may sleep.
#include "pal/window/event_loop.h"

#include <glib.h>

#include <memory>

namespace pal {

namespace {

struct watch_functions {
  std::function<int()> timeout_ms;
  std::function<void()> ready;
};

struct watch_source {
  GSource base;
  gpointer tag;
  int64_t deadline;  // monotonic microseconds; -1: none
  watch_functions* functions;
};

gboolean watch_prepare(GSource* source, gint* timeout) {
  auto* w = reinterpret_cast<watch_source*>(source);
  int ms = w->functions->timeout_ms ? w->functions->timeout_ms() : -1;
  *timeout = ms < 0 ? -1 : ms;
  w->deadline = ms < 0 ? -1 : g_source_get_time(source) + int64_t(ms) * 1000;
  return ms == 0;
}

gboolean watch_check(GSource* source) {
  auto* w = reinterpret_cast<watch_source*>(source);
  if (g_source_query_unix_fd(source, w->tag) & (G_IO_IN | G_IO_HUP | G_IO_ERR)) return TRUE;
  return w->deadline >= 0 && g_source_get_time(source) >= w->deadline;
}

gboolean watch_dispatch(GSource* source, GSourceFunc, gpointer) {
  auto* w = reinterpret_cast<watch_source*>(source);
  auto ready = w->functions->ready;  // a copy: the waker may replace the watch
  if (ready) ready();
  return G_SOURCE_CONTINUE;
}

void watch_finalize(GSource* source) { delete reinterpret_cast<watch_source*>(source)->functions; }

GSourceFuncs watch_funcs = {watch_prepare, watch_check, watch_dispatch, watch_finalize, nullptr, nullptr};

GSource* current_watch = nullptr;  // main thread only

gboolean nothing(gpointer) { return G_SOURCE_REMOVE; }

}  // namespace

void wait_for_events(int64_t timeout_ms) {
  GMainContext* context = g_main_context_default();
  if (timeout_ms == 0) {
    g_main_context_iteration(context, FALSE);
    return;
  }
  GSource* limit = nullptr;
  if (timeout_ms > 0) {
    limit = g_timeout_source_new(guint(std::min<int64_t>(timeout_ms, G_MAXUINT)));
    g_source_set_callback(limit, nothing, nullptr, nullptr);
    g_source_attach(limit, context);
  }
  g_main_context_iteration(context, TRUE);
  if (limit) {
    g_source_destroy(limit);
    g_source_unref(limit);
  }
}

void wake_event_loop() { g_main_context_wakeup(g_main_context_default()); }

void set_loop_watch(int fd, std::function<int()> timeout_ms, std::function<void()> ready) {
  clear_loop_watch();
  if (fd < 0 || !ready) return;
  GSource* source = g_source_new(&watch_funcs, sizeof(watch_source));
  auto* w = reinterpret_cast<watch_source*>(source);
  w->functions = new watch_functions{std::move(timeout_ms), std::move(ready)};
  w->deadline = -1;
  w->tag = g_source_add_unix_fd(source, fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR));
  g_source_attach(source, g_main_context_default());
  current_watch = source;
}

void clear_loop_watch() {
  if (!current_watch) return;
  g_source_destroy(current_watch);
  g_source_unref(current_watch);
  current_watch = nullptr;
}

}  // namespace pal
