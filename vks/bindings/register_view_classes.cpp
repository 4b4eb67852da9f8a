// The registration sequence of a window machine: the standard streams at the process console,
// then the bindings' classes in their fixed order, then the built-in promise code.
#include "vks/bindings/audio_class.h"
#include "vks/bindings/element_merge.h"
#include "vks/bindings/event_class.h"
#include "vks/bindings/graphics_class.h"
#include "vks/bindings/image_class.h"
#include "vks/bindings/promise_code.h"
#include "vks/bindings/registration.h"
#include "vks/bindings/request_class.h"
#include "vks/bindings/richtext_transaction.h"
#include "vks/bindings/selection_class.h"
#include "vks/bindings/tokenizer_class.h"
#include "vks/bindings/velkin_class.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/stream.h"

namespace vks {

void register_view_classes(xvm* vm) {
  vm->std_in = vm->std_out = vm->std_err = console_stream::instance();
  register_event_class(*vm);
  register_element_classes(vm);
  register_attributes_class(vm);
  register_styles_class(vm);
  register_states_class(vm);
  register_element_state_constants(vm);
  register_graphics_class(vm);
  register_image_class(vm);
  register_richtext_transaction_class(vm);
  register_selection_class(vm);
  register_velkin_class(vm);
  register_request_class(vm);
  register_view_class(vm);
  install_editor_morph();
  register_tokenizer_class(vm);
  register_audio_class(vm);
  register_reactor_behavior();
  run_promise_code(vm);
}

}  // namespace vks
