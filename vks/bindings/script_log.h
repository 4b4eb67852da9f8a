// vks::scripting_debug_output: a window's debug output handed to a script function. Messages
// (engine diagnostics and script print output) are queued from any thread and delivered on the
// view's UI thread at its next idle pass; a message the function does not answer true for goes
// to the view's own output.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "html/view/view_diagnostics.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "tool/value.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/value.h"

namespace vks {

class xview;

// The subsystem code of script output.
inline constexpr int script_log_subsystem = 3;

class scripting_debug_output : public html::view_debug_output, public gc_callback {
 public:
  // The handler is a script function of the view's machine; it is forwarded by the collector.
  scripting_debug_output(xview* view, value handler);
  ~scripting_debug_output() override;

  tool::chars type_name() const override { return tool::chars("scripting_debug_output"); }

  // Engine text: queued, delivery posted.
  int output(int subsystem, int severity, tool::wchars text) override;
  // Script print output: "tag: " when a tag is given, the values in source form separated by
  // blanks, a line feed; the values, tag and extra value travel as engine values.
  void output_values(int subsystem, int severity, const value* values, int n, value tag, value extra, bool flag);

  // The delivery step (UI thread): the queue as it stands is taken under the lock and delivered;
  // records that arrive meanwhile are delivered by the step posted for them.
  void deliver();

  value handler() const { return fn; }
  void forward(VM* vm) override;
  // The view is going away: nothing is delivered from now on.
  void detach_view() { view = nullptr; }

 private:
  struct record {
    int subsystem = 0;
    int severity = 0;
    tool::wstring text;
    bool has_values = false;
    tool::value values, tag, extra;
    bool flag = false;
  };
  void append(record r);

  xview* view;
  value fn;
  std::mutex queue_lock;
  std::vector<record> queue;
  bool posted = false;  // a delivery step is queued and has not started
};

}  // namespace vks
