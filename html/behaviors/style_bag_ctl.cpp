// The style bag: the element's text added to and removed from its document's rules.
#include "html/behaviors/style_bag_ctl.h"

#include <cstdio>

#include "html/dom/document.h"
#include "html/dom/document_sheets.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

// Loaded: the view, a frame or an editor finished loading the document (0 and the unset values
// 255 and -1 count as not loaded).
bool loaded(html::document* d) { return d && d->load_state == 1; }

}  // namespace

tool::string style_bag_ctl::owner_key(html::element* e) {
  // "~" orders the bag's rules after the sheets of the page; the address keeps owners apart and
  // the closing "." keeps one owner's key from being the start of another's.
  char key[40];
  snprintf(key, sizeof key, "~bag%llx.", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(e)));
  return tool::string(tool::chars(key));
}

void style_bag_ctl::add_sheet(html::element* e) {
  html::document* d = e ? e->document() : nullptr;
  if (!d) return;
  tool::string key = owner_key(e);
  html::remove_owned_sheet(d, key.view());
  tool::wstring text = e->text();
  html::add_owned_sheet(d, key.view(), text.view());
}

void style_bag_ctl::remove_sheet(html::element* e) {
  if (html::document* d = e ? e->document() : nullptr) html::remove_owned_sheet(d, owner_key(e).view());
}

bool style_bag_ctl::attached(html::view* v, html::element* e) {
  html::document* d = e ? e->document() : nullptr;
  if (v && e->view() == v && loaded(d)) {
    v->refresh();
    html::restyle_document(v, d);
  }
  return true;
}

void style_bag_ctl::detached(html::view* v, html::element* e) {
  html::document* d = e ? e->document() : nullptr;
  if (!v || e->view() != v || !loaded(d)) return;
  v->refresh();
  remove_sheet(e);
  html::restyle_document(v, d);
}

bool style_bag_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (evt.type() != DISABLED_STATUS_CHANGED || evt.target.ptr() != e || !v) return false;
  html::document* d = e->document();
  if (!d) return false;
  if (e->state & html::state_disabled)
    remove_sheet(e);
  else
    add_sheet(e);
  html::restyle_document(v, d);
  v->refresh();
  return true;
}

bool style_bag_ctl::on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value*,
                                   tool::value&) {
  if (argc != 0) return false;
  html::document* d = e ? e->document() : nullptr;
  if (name == tool::chars("activate")) {
    if (d) {
      add_sheet(e);
      html::restyle_document(v, d);
    }
    return true;
  }
  if (name == tool::chars("deactivate")) {
    if (d) {
      remove_sheet(e);
      html::restyle_document(v, d);
      if (v) v->refresh();
    }
    return true;
  }
  return false;
}

void register_style_bag_maker() {
  html::set_behavior_maker(tool::chars("style-bag"),
                           [](html::element*) -> tool::handle<html::ctl> { return new style_bag_ctl(); });
  html::ensure_maker_factory(tool::chars("style-bag"));
}

}  // namespace html::behavior
