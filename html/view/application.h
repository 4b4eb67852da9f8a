// html::application: the document-level services of the process's application object: the spell
// checkers of the editors, made by one process-wide factory, and the styles' shutdown step.
#pragma once

#include "tool/async/spell_checker.h"
#include "tool/handle.h"
#include "tool/slice.h"

namespace html {

class application {
 public:
  // A checker for the language, or null. The first call makes the process-wide factory and keeps
  // it; a factory that could not be made is not asked for again.
  static tool::handle<tool::spell_checker> get_spell_checker(tool::wchars language);
  // The kept factory (null before the first request or when it could not be made).
  static tool::handle<tool::spell_checker_factory> spell_checker_factory();
  // The styles' part of the application's shutdown: releases the master document and every tag's
  // default declarations. The master bag registers it with the application's shutdown steps.
  static void shutdown_styles();
};

}  // namespace html
