// The process-wide media variables, the media evaluation environment and the re-evaluation of a
// view's media conditions.
#include "html/view/media_vars.h"

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "gool/application.h"
#include "gool/process_services.h"
#include "html/css/eval/conduit.h"
#include "html/css/style_bag.h"
#include "html/css/style_def.h"
#include "html/dom/document.h"
#include "html/dom/document_conduits.h"
#include "html/view/method_params.h"
#include "html/view/view.h"
#include "tool/async/os_identity.h"
#include "tool/async/os_version.h"
#include "tool/function_value.h"

namespace html {

namespace {

// Guards the process-wide set: views copy it on their threads while the host changes it.
std::mutex& vars_lock() {
  static std::mutex m;
  return m;
}
media_var_map& shared_vars() {
  static media_var_map m;
  return m;
}
bool vars_built = false;  // under vars_lock

// The ID line of /etc/os-release ("debian", "ubuntu" …), unquoted; "linux" when unreadable.
std::string os_vendor() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("ID=", 0) != 0) continue;
    std::string id = line.substr(3);
    if (id.size() >= 2 && (id.front() == '"' || id.front() == '\'') && id.back() == id.front())
      id = id.substr(1, id.size() - 2);
    if (!id.empty()) return id;
  }
  return "linux";
}

tool::value text_value(const std::string& s) { return tool::value(tool::wstring(tool::chars(s.data(), s.size()))); }

void build_vars(media_var_map& m, int32_t graphics_layer) {
  int os_code = tool::os_version_code();
  m[tool::string("engine")] = tool::value(u"velkin");
  m[tool::string("engine-version-minor")] = tool::value(int32_t(0x70000));
  m[tool::string("engine-version-major")] = tool::value(int32_t(0x40004));
  m[tool::string("velkin")] = tool::value(int32_t(4));
  m[tool::string("os")] = text_value(tool::os_name());
  m[tool::string("old-themes")] = tool::value(os_code < tool::os_windows_vista);
  m[tool::string("new-themes")] = tool::value(os_code >= tool::os_windows_vista);
  m[tool::string("graphics-layer")] = tool::value(graphics_layer);
  m[tool::string("b-glade")] = tool::value(int32_t(5));
  m[tool::string("os-vendor")] = text_value(os_vendor());
  m[tool::string("uses-platform-themes")] = tool::value(gool::theming_flag());
}

// Builds the set once; the caller holds vars_lock.
media_var_map& built_vars_locked(int32_t graphics_layer) {
  if (!vars_built) {
    build_vars(shared_vars(), graphics_layer);
    vars_built = true;
  }
  return shared_vars();
}

int32_t graphics_layer_code() {
  // Asked outside the lock: making the application may take a while and must not wait on it.
  gool::application* app = gool::process_application();
  return app ? app->backend_code() : 0;
}

bool needs_build() {
  std::lock_guard<std::mutex> g(vars_lock());
  return !vars_built;
}

tool::string key_text(const tool::value& key) { return tool::string(key.to_string().view()); }

// Every conduit a document's media depends on: sheet conditions and the conditions of rules, each
// with the conditions it is nested in.
void collect_rule_conduits(html::style_bag* bag, std::vector<tool::eval::conduit*>& out, int depth) {
  if (!bag || depth > 64) return;
  for (const tool::handle<style_def>& r : bag->rules)
    if (r && r->media) out.push_back(static_cast<tool::eval::conduit*>(r->media.ptr()));
  for (size_t i = 0; i < bag->sets.size(); ++i)
    collect_rule_conduits(bag->sets.value_at(int(i)).ptr(), out, depth + 1);
}

}  // namespace

media_var_map process_media_vars() {
  int32_t layer = needs_build() ? graphics_layer_code() : 0;
  std::lock_guard<std::mutex> g(vars_lock());
  return built_vars_locked(layer);
}

void set_media_vars(const tool::value& map, bool clear) {
  int32_t layer = needs_build() ? graphics_layer_code() : 0;
  tool::wstring lang, country;
  {
    std::lock_guard<std::mutex> g(vars_lock());
    media_var_map& m = built_vars_locked(layer);
    if (clear) m.clear();
    if (tool::function_value* pairs = map.get_map()) {
      for (const auto& p : pairs->params) {
        tool::string key = key_text(p.key);
        m[key] = p.value;
        if (key == "lang") lang = p.value.to_string();
        if (key == "country") country = p.value.to_string();
      }
    }
  }
  if (!lang.is_empty() && !country.is_empty()) tool::set_user_locale_names(lang.view(), country.view());
}

bool media_eval_env::get_var(tool::wchars name, tool::value& out) {
  if (name == tool::wchars(u"all")) {
    out = tool::value(true);
    return true;
  }
  html::document* d = !element                ? nullptr
                      : element->is_document() ? static_cast<html::document*>(element)
                                               : element->document();
  tool::string key(name);
  if (d) return d->constant(key.view(), out);
  return view && view->variable(key.view(), out);
}

bool media_eval_env::call(tool::wchars name, int argc, const tool::value* argv, tool::value& out) {
  if (!view) return false;
  char cut[64] = {};
  size_t n = name.length < 63 ? name.length : 63;
  for (size_t i = 0; i < n; ++i) cut[i] = char(name[i]);
  script_call_params p(tool::chars(cut, n), argc, argv);
  if (view->call_window_handlers_method(p)) {
    out = p.result;
    return true;
  }
  return view->call_function(tool::wchars(name.start, n), argc, argv, out);
}

bool reevaluate_media(html::view* v, bool force) {
  if (!v || v->update_nesting > 0) return false;
  html::element* root = v->root_element.ptr();
  if (!root || !root->is_document()) return false;
  tool::handle<html::view> hold(v);
  tool::handle<html::element> root_hold(root);

  // The root document and every document nested in it.
  std::vector<html::document*> docs;
  std::vector<html::element*> work{root};
  while (!work.empty()) {
    html::element* e = work.back();
    work.pop_back();
    if (e->is_document()) docs.push_back(static_cast<html::document*>(e));
    for (int i = e->child_count(); i-- > 0;)
      if (html::node* c = e->child(i); c && c->is_element()) work.push_back(static_cast<html::element*>(c));
  }

  bool changed = false;
  for (html::document* d : docs) {
    std::vector<tool::eval::conduit*> conduits;
    for_each_pooled_conduit(d, [&](tool::eval::conduit* c) { conduits.push_back(c); });
    collect_rule_conduits(d->styles.ptr(), conduits, 0);
    // Results before, of every condition and the ones it is nested in.
    std::vector<std::pair<tool::eval::conduit*, uint8_t>> before;
    for (tool::eval::conduit* c : conduits)
      for (tool::eval::conduit* at = c; at; at = at->next.ptr()) before.push_back({at, at->last_result});
    for (tool::eval::conduit* c : conduits) eval_media_chain(v, d, c);
    for (const auto& [c, old] : before)
      if (c->last_result != old) changed = true;
  }
  if (!changed && !force) return false;
  html::document* doc = static_cast<html::document*>(root);
  std::vector<html::element*> restyle{doc};
  while (!restyle.empty()) {
    html::element* e = restyle.back();
    restyle.pop_back();
    e->reset_style();
    for (int i = 0, n = e->child_count(); i < n; ++i)
      if (html::node* c = e->child(i); c && c->is_element()) restyle.push_back(static_cast<html::element*>(c));
  }
  doc->reset_layout(v);
  doc->restyle(v);
  v->request_update(doc, update_remeasure);
  return true;
}

void set_view_media_vars(html::view* v, const tool::value& map, bool clear, bool force) {
  if (!v) return;
  if (clear) v->variables.clear();
  if (tool::function_value* pairs = map.get_map())
    for (const auto& p : pairs->params) v->variables[key_text(p.key)] = p.value;
  reevaluate_media(v, force);
}

void set_view_media_flags(html::view* v, tool::wchars names, bool clear, bool force) {
  if (!v) return;
  if (clear) v->variables.clear();
  while (names.length) {
    ptrdiff_t comma = names.index_of(u',');
    tool::wchars piece = comma < 0 ? names : names.sub(0, size_t(comma));
    names = comma < 0 ? tool::wchars() : names.sub(size_t(comma) + 1);
    piece = piece.trim();
    if (piece.length) v->variables[tool::string(piece)] = tool::value(true);
  }
  reevaluate_media(v, force);
}

}  // namespace html
