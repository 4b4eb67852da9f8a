// Names of classes and namespaces as text: a class's own name, the dotted path from the outermost
// named namespace, and the class name of an instance.
#pragma once

#include <string>

#include "vks/runtime/value.h"

namespace vks {

// The name of a Class; empty for anything else and for an anonymous class.
std::u16string class_name_text(value cls);
// The names of a Class or Namespace and of the named namespaces enclosing it, outermost first,
// joined with "."; empty for anything else.
std::u16string class_full_name(value cls);
// The name of the class or namespace an object's prototype link holds; empty when the link is
// undefined or holds no named class.
std::u16string object_class_name(value obj);

}  // namespace vks
