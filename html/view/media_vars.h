// Media variables: the process-wide set every view starts from, the environment media conditions
// are evaluated in, and the re-evaluation of a view's media conditions after a change.
#pragma once

#include "tool/dictionary.h"
#include "tool/object.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html {

class element;
class view;

// The pairs of a view's variables (html::view::variables) and of the process-wide set.
using media_var_map = tool::dictionary<tool::string, tool::value>;

// A copy of the process-wide variables, built on first use: engine identity and version, the
// operating system, the graphics layer and theming. Safe from any thread.
media_var_map process_media_vars();

// Stores every pair of a map value in the process-wide set (emptied first with `clear`). "lang"
// and "country" replace the process's locale names, and only when both are given and not empty.
// Views made earlier keep their copies.
void set_media_vars(const tool::value& map, bool clear);

// What a media condition sees for an element: "all" is true, other names are the document's
// constants then the view's variables; calls go to the view's window-level handlers, then to its
// function handler.
class media_eval_env : public tool::object {
 public:
  media_eval_env(html::view* v, html::element* e) : view(v), element(e) {}
  bool get_var(tool::wchars name, tool::value& out) override;
  bool call(tool::wchars name, int argc, const tool::value* argv, tool::value& out) override;

  html::view* view;
  html::element* element;
};

// Evaluates every media condition of the view's documents (the root and the frames in it) again
// and restyles the root document when a result changed or `force` is set. Does nothing inside an
// open window update or without a document. Answers whether it restyled.
bool reevaluate_media(html::view* v, bool force);

// The view's variables: each pair of the map value stored (after emptying them with `clear`),
// then the media conditions re-evaluated with `force`.
void set_view_media_vars(html::view* v, const tool::value& map, bool clear, bool force);
// Each comma-separated name of the text made a true variable of the view, then as above.
void set_view_media_flags(html::view* v, tool::wchars names, bool clear, bool force);

}  // namespace html
