// Script text run in an engine window's document for tests, answering what it printed.
#pragma once

#include <string>

#include "mswin/window.h"
#include "tool/string.h"

namespace mswin_test {

// Runs the text in the window's document, in a function of its own so that its variables are its
// own, and answers the lines printed on the console of `console` (the machine's first view; the
// window itself by default). With `mark_errors` error lines start "err: ".
inline std::string run_script(mswin::window* w, const std::string& text, mswin::window* console = nullptr,
                              bool mark_errors = true) {
  if (!console) console = w;
  size_t from = console->messages.size();
  std::string body = "(function() { " + text + " })();";
  tool::wstring source(tool::chars(body.data(), body.size()));
  w->eval_in_document(w->current_document(), tool::chars("test"), source.view());
  std::string out;
  for (size_t i = from; i < console->messages.size(); ++i)
    if (console->messages[i].subsystem == 3)
      out += (mark_errors && console->messages[i].severity ? "err: " : "") +
             std::string(tool::string(console->messages[i].text.view()).c_str());
  return out;
}

}  // namespace mswin_test
