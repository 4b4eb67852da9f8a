// Runtime-only style properties: names that behaviours set in an element's runtime style to tell
// the style sheets something (the slider's "slider-position"). Such a property has no computed
// field of its own: setting it stores the value as the element style's custom property of the same
// name, which rules read back with var(NAME, fallback) on the element or below it.
#pragma once

#include <cstdint>

namespace html {

// Registers the name (once; later calls answer the same id) with the change class of a run-time
// change; the property id, or -1 when the registry is full.
int32_t register_runtime_property(const char* name, int32_t change_class);
// The custom-property name id under which a runtime-only property stores its value, or -1 when
// the property id is not one.
int32_t runtime_property_name(int32_t property_id);

}  // namespace html
