// Starting programs outside the dispatcher: the no-wait spawn of a program by its path, and the
// preparation every child start shares (descriptors) and the reaping of children nobody waits for.
#pragma once

#include "tool/array.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

// Starts `program` exactly as given (no shell, no search of PATH) with `arguments` as its
// argv[1..], each passed whole; the child inherits the standard streams and nothing else.
// Answers 0, or the errno of the failed start (ENOENT for a missing program). The child is reaped
// when it exits.
int spawn_program(wchars program, const array<wstring>& arguments);

// Marks every descriptor above 2 close-on-exec, so that a child inherits only what its start
// gives it, including descriptors a library or our own parent left without the flag.
void mark_descriptors_close_on_exec();

// Waits for the child's exit on a thread of its own, so that a child no one waits for any more
// leaves no zombie.
void reap_in_background(int pid);

}  // namespace tool
