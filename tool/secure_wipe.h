// tool::secure_wipe: zero-fills memory that held a secret (a password's characters) so that no
// copy stays behind when the block is released or replaced. An observer may watch every wipe: tests
// use it to see that secret storage is wiped before it goes.
#pragma once

#include <cstddef>

namespace tool {

// Zero-fills n bytes at p (never optimised away), then tells the observer, if any.
void secure_wipe(void* p, size_t n) noexcept;

// Called after each wipe with the wiped bytes, still allocated.
using secure_wipe_observer = void (*)(const void* p, size_t n);
// Installs (null: removes) the observer; answers the one before.
secure_wipe_observer set_secure_wipe_observer(secure_wipe_observer observer) noexcept;

}  // namespace tool
