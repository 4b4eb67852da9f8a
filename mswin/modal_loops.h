// The nesting limit of modal loops: the modal step and modal dialogs count themselves in while
// they run, so that a script re-entering them from the handlers they dispatch cannot exhaust the
// stack. Main thread only.
#pragma once

namespace mswin {

inline constexpr int max_nested_modal_loops = 32;

// Counts one loop in for its lifetime; `refused` when that would pass the limit (then nothing is
// counted and the caller answers false at once, after the diagnostic it prints).
class modal_loop_scope {
 public:
  modal_loop_scope();
  ~modal_loop_scope();
  modal_loop_scope(const modal_loop_scope&) = delete;
  modal_loop_scope& operator=(const modal_loop_scope&) = delete;
  bool refused() const { return refused_; }
  // The loops running now.
  static int depth();

 private:
  bool refused_;
};

// The diagnostic of a refused loop.
inline constexpr const char16_t* too_many_loops_text = u"too many nested message loops";

}  // namespace mswin
