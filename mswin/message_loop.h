// The thread's message loops: the runner's loop, which ends with the quit message, and the bound
// every nested loop (modal loops and modal steps) shares, so that a script calling a modal step
// from the handlers it dispatches cannot exhaust the stack.
#pragma once

namespace mswin {

// Gets and dispatches messages until WM_QUIT; answers its code (the low 32 bits of its wParam).
// Keys reach the queue already translated (WM_CHAR follows WM_KEYDOWN), and the layer's
// get-message filter sees each message as it is taken.
int run_message_loop();

// The most message loops that may nest on the thread.
inline constexpr int nested_loop_limit = 32;

// The diagnostic of a refused loop.
inline constexpr const char16_t* too_many_loops_text = u"too many nested message loops";

// Counts one nested loop for its lifetime. Past the limit it is refused: the loop prints
// `too_many_loops_text` through its window and answers false at once.
class nested_loop_guard {
 public:
  nested_loop_guard();
  ~nested_loop_guard();
  nested_loop_guard(const nested_loop_guard&) = delete;
  nested_loop_guard& operator=(const nested_loop_guard&) = delete;
  bool refused() const { return refused_; }
  // The loops running on this thread now.
  static int depth();

 private:
  bool refused_ = false;
};

}  // namespace mswin
