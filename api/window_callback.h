// window_callback: the relay between a view and its host's plain callback. It turns the view's
// notifications into numbered records (velkin.h), the host's answers back into the view's
// decisions, and loads behaviours from libraries when the host has none. The relay calls its host
// only while it belongs to its view: leaving it (replaced, or the view closed) sends the
// engine-destroyed notification once, and nothing reaches the host after that.
#pragma once

#include <atomic>
#include <mutex>

#include "html/view/view_callback.h"
#include "tool/slice.h"
#include "velkin.h"

namespace api {

class window_callback : public html::view_callback {
 public:
  window_callback(HWINDOW window, VelkinHostCallback callback, void* param);
  tool::chars type_name() const override { return tool::chars("window_callback"); }

  bool on_load_data(html::view* v, html::request* rq) override;
  bool on_data_loaded(html::view* v, html::request* rq) override;
  void on_notification(html::view* v, uint32_t code, int64_t param) override;
  tool::handle<html::ctl> attach_behavior(html::view* v, html::element* e, tool::chars name) override;
  void on_posted(html::view* v, uint64_t wparam, uint64_t lparam) override;
  void on_detached(html::view* v) override;

  // Appends bytes to the request the host is being asked about; false when there is none.
  bool append_pending(tool::bytes data);
  void* host_param() const { return param; }
  bool is_detached() const { return detached.load(std::memory_order_acquire); }

  HWINDOW window;

 private:
  // Calls the host unless the relay left its view or has no callback (then 0).
  uint32_t notify(VELKIN_CALLBACK_NOTIFICATION* record);

  VelkinHostCallback callback;
  void* param;
  std::atomic<bool> detached{false};
  html::request* pending = nullptr;  // the request of the load-data call under way
  bool pending_got_data = false;
};

// The relay installed in the view, counted; null when the view has none of ours.
tool::handle<window_callback> relay_of(html::view* v);

}  // namespace api
