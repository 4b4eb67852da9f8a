// The script class Audio and the View method "audio": sounds a script plays, pauses and stops.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;
class xvm;

// Registers the class Audio (constants STOPPED, PLAYING, PAUSED) in the machine.
void register_audio_class(xvm* vm);
// View.audio(url): a new Audio object for the URL, attached to the view and stopped.
value view_audio(VM* vm, value self, value data);

}  // namespace vks
