// The window machine's rendering of component tags in descriptions: through the installed
// renderer; without one a component cannot be built and the build raises error 31.
#include "vks/bindings/element_descriptions.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/errors.h"

namespace vks {

value xvm::render_component(value tag, value attributes, value children, value props,
                            tool::handle<html::element>& component_element, html::element* parent) {
  component_renderer fn = installed_component_renderer();
  if (!fn) throw_error(err_text, "component rendering is not available");
  return fn(this, tag, attributes, children, props, component_element, parent);
}

}  // namespace vks
