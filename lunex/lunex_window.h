// The runner's window object: the main window made through the function table, its host
// callback serving "this://app/" and "res:", and the script object "lunex" it hands out.
#pragma once

#include "api/include/velkin_window.hpp"

namespace lunex {

// Creation flags of the main window: caption, resizable border, system menu, the 0x20 window
// parameter, main window and debug mode.
constexpr uint32_t main_window_flags =
    SW_TITLEBAR | SW_RESIZEABLE | SW_CONTROLS | SW_GLASSY | SW_MAIN | SW_ENABLE_DEBUG;
static_assert(main_window_flags == 0x2B6);

// The built-in behaviour factories, a list nothing registers in the runner.
struct behavior_factory {
  const char* name;
  void* (*create)(HELEMENT he);  // the new behaviour's tag (an event_handler), or null
  behavior_factory* next;
};
behavior_factory*& behavior_factories();

class lunex : public Velkin::window {
 public:
  // Makes the main window: flags 0x2B6, an empty rectangle, no parent.
  lunex();

  // Installs the host callback and the window-level handler, once.
  void attach_window_callbacks();

  uint32_t on_load_data(VELKIN_LOAD_DATA_NOTIFICATION* n) override;
  uint32_t on_attach_behavior(VELKIN_ATTACH_BEHAVIOR_NOTIFICATION* n) override;
  vom_passport_t* asset_get_passport() override;

 private:
  ~lunex() override = default;
  bool attached_callbacks = false;
};

}  // namespace lunex
