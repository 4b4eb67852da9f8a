// The view's share of style sheets: media conditions evaluated for a document, and the extension
// points for scripts, functions, events, fonts and system metrics.
#include "html/css/media_queries.h"
#include "html/css/eval/errors.h"
#include "html/css/eval/vm.h"
#include "html/dom/document.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/media_vars.h"
#include "html/view/view.h"
#include "gool/application.h"

namespace html {

bool view::eval_media_query(html::document* d, tool::eval::conduit* c) { return eval_media_chain(this, d, c); }

bool eval_media_chain(html::view* self, html::document* d, tool::eval::conduit* c) {
  if (!d || !c) return false;
  tool::handle<media_eval_env> env(new media_eval_env(self, d));
  bool result = false;
  try {
    tool::eval::vm m(c, env, nullptr);
    result = tool::eval::is_true(tool::eval::run(m));
  } catch (const tool::eval::expression_error&) {
    result = false;
  }
  if (result && c->next) {
    if (!eval_media_chain(self, d, c->next))
      result = false;
    else
      result = c->next->last_result != 0;
  }
  c->last_result = result ? 1 : 0;
  return true;
}

bool view::evaluate_media(html::document* d, tool::wchars media) {
  tool::wchars text = media.trim();
  if (text.empty()) return true;
  tool::handle<tool::eval::conduit> c = compile_media_condition(text, nullptr, tool::string(), 1, nullptr);
  return c && eval_media_chain(this, d, c) && c->last_result;
}

void view::update_media_variables() {
  bool print = window_type == WINDOW_TYPE_PRINT;
  variables[tool::string(print ? "print" : "screen")] = tool::value(true);
  // A media type the host chose outranks the window's own.
  if (media_type.view() == tool::wchars(u"print") || media_type.view() == tool::wchars(u"screen")) {
    bool chosen_print = media_type.view() == tool::wchars(u"print");
    variables[tool::string("print")] = tool::value(chosen_print);
    variables[tool::string("screen")] = tool::value(!chosen_print);
  }
  variables[tool::string("desktop")] = tool::value(true);
  variables[tool::string("device")] = tool::value::symbol("desktop");
  if (print || window_type == WINDOW_TYPE_CHILD) return;
  static const char16_t* const modes[] = {nullptr, u"ultra-dark", u"dark", u"light", u"ultra-light", u"auto"};
  int32_t mode = blur_behind_mode();
  if (mode == 0)
    variables[tool::string("blur-behind")] = tool::value(false);
  else if (mode >= 1 && mode <= 5)
    variables[tool::string("blur-behind")] = tool::value(tool::wstring(modes[mode]));
  variables[tool::string("on-glass")] = tool::value(is_on_glass());
}

void view::set_media_type(tool::wchars type) {
  media_type = tool::wstring(type);
  refresh_media();
}

bool view::on_media_change() {
  tool::handle<html::view> hold(this);
  current_view_scope current(this);
  update_media_variables();
  reevaluate_media(this, true);
  if (html::element* root = root_element.ptr()) {
    html::event_behavior evt(root, root, MEDIA_CHANGED, 0);
    queue_event(evt, true);
  }
  return true;
}

bool view::include_script(html::document*, tool::chars, tool::chars) { return false; }

bool view::call_function(tool::wchars, int, const tool::value*, tool::value&) { return false; }

// Into the application that draws the view's text: a window has none of its own and draws
// through the process's.
bool view::install_font(tool::wchars family, int weight, bool italic, tool::bytes data) {
  gool::application* app = graphics_application();
  return app && app->add_memory_font(family, weight, italic, data);
}

int view::system_metric(int) { return 10; }

}  // namespace html
