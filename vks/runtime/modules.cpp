// The process-wide slot of the module operations.
#include "vks/runtime/modules.h"

#include <atomic>

namespace vks {

namespace {
std::atomic<const module_hooks*> the_hooks{nullptr};
}

void set_module_hooks(const module_hooks* hooks) { the_hooks.store(hooks); }
const module_hooks* installed_module_hooks() { return the_hooks.load(); }

}  // namespace vks
