// The form behaviour: collecting and applying the values map, reset, the submission request, the
// default and cancel buttons, and the script face ("submit", "reset").
#include "html/behaviors/form_ctl.h"

#include "html/css/selector_queries.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/document_links.h"
#include "html/dom/state_bits.h"
#include "html/view/behavior_delivery.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/method_params.h"
#include "html/view/view.h"
#include "tool/async/internet.h"
#include "tool/async/mm_file.h"
#include "tool/async/multipart_composer.h"
#include "tool/async/request.h"
#include "tool/member_def.h"
#include "tool/url.h"

namespace html::behavior {

namespace {

using namespace attribute_names;
using tool::value;
using Velkin::om::member_def;
using Velkin::om::passport_def;

constexpr int submission_read = 1;
constexpr tool::wchars named_selector(u"[name]");

tool::wstring key_of(html::element* e) {
  tool::wstring k = e->attributes.get(a_name);
  return k.is_empty() ? e->attributes.get(a_id) : k;
}

bool has_named_below(html::view* v, html::element* e) {
  bool found = false;
  html::each_matching(v, e, named_selector, [&](html::element*) { return found = true; });
  return found;
}

// Whether a named element lies between the element and the root (the element belongs to a group).
bool in_named_group(html::element* e, html::element* root) {
  for (html::element* p = e->parent(); p && p != root; p = p->parent())
    if (p->attributes.has(a_name)) return true;
  return false;
}

int kind_of(html::view* v, html::element* e) { return v ? e->control_kind_in(v) : e->control_kind(); }

// The elements below the root whose "name" is the text exactly, in document order.
void named_exactly(html::view* v, html::element* root, tool::wchars name, tool::array<tool::handle<html::element>>& out) {
  html::each_matching(v, root, named_selector, [&](html::element* e) {
    if (e->attributes.get(a_name).view() == name) out.push(tool::handle<html::element>(e));
    return false;
  });
}

bool is_map_value(const value& v) { return v.is_map() || (v.is_object() && v.units() == 1); }

value& out_of(VALUE* v) { return *reinterpret_cast<value*>(v); }

form_ctl* form_of(vom_asset_t* a) {
  return dynamic_cast<form_ctl*>(static_cast<html::ctl*>(static_cast<Velkin::om::iasset*>(a)));
}

int32_t m_submit(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  form_ctl* f = form_of(a);
  html::view* v = f && f->element ? f->element->view() : nullptr;
  out_of(result) = value(v && f->submit(v, f->element, f->element));
  return 1;
}
int32_t m_reset(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  form_ctl* f = form_of(a);
  html::view* v = f && f->element ? f->element->view() : nullptr;
  out_of(result) = value(v && f->reset(v, f->element));
  return 1;
}

passport_def form_passport("form", {member_def("submit", 0, &m_submit), member_def("reset", 0, &m_reset)});

}  // namespace

vom_passport_t* form_ctl::asset_get_passport() { return form_passport.get(); }

form_ctl::~form_ctl() { initial = value(); }

bool form_ctl::attached(html::view* v, html::element* e) {
  element = e;
  collect_values(v, e, initial, nullptr, false);
  return true;
}

bool form_ctl::get_value(html::view* v, html::element* e, tool::value& out) {
  collect_values(v, e, out, nullptr, false);
  return true;
}

bool form_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  if (val.is_undefined() || val.is_null()) {
    apply_values(v, e, initial);
    return true;
  }
  if (!is_map_value(val)) return false;
  initial = val;
  apply_values(v, e, val);
  return true;
}

void form_ctl::collect_values(html::view* v, html::element* root, tool::value& out, html::element* submitter,
                              bool skip_undefined) {
  out = value::make_map();
  multipart = 0;
  bool top = root == element;
  if (top) chosen_files.clear();
  tool::array<tool::handle<html::element>> named;
  html::each_matching(v, root, named_selector, [&](html::element* e) {
    named.push(tool::handle<html::element>(e));
    return false;
  });
  for (tool::handle<html::element>& e : named) {
    tool::wstring key = key_of(e);
    if (key.is_empty()) continue;
    value item;
    bool have = false;
    if (has_named_below(v, e)) {
      have = v && v->get_element_value(e, item, submission_read) && !item.is_undefined();
      if (!have) {
        uint8_t outer = multipart;
        collect_values(v, e, item, submitter, skip_undefined);
        multipart |= outer;
        have = true;
      }
    } else {
      if (in_named_group(e, root)) continue;
      int kind = kind_of(v, e);
      if (kind == kind_button) {
        if (e.ptr() != submitter) continue;
        item = value(true);
        have = true;
      } else {
        if (kind == kind_file) multipart = 1;
        have = v && v->get_element_value(e, item, submission_read);
        if (have && kind == kind_file && top && item.is_string())
          chosen_files.push({key, item.get_string()});
      }
    }
    if (!have || (skip_undefined && item.is_undefined())) continue;
    value k(key, name_units);
    value existing = out.get_item(k);
    if (out.get_map()->params.exists(k) && !existing.is_undefined()) continue;  // the first defined value wins
    out.set_item(k, item);
  }
}

void form_ctl::apply_values(html::view* v, html::element* root, const tool::value& map) {
  multipart = 0;
  tool::function_value* pairs = map.get_map();
  if (!pairs || !v) return;
  for (const auto& p : pairs->params) {
    tool::wstring key = p.key.to_string();
    tool::array<tool::handle<html::element>> matches;
    named_exactly(v, root, key.view(), matches);
    if (matches.is_empty()) continue;
    tool::handle<html::element> e = matches[0];
    if (has_named_below(v, e)) {
      if (!v->set_element_value(e, p.value, 1) && is_map_value(p.value)) apply_values(v, e, p.value);
      continue;
    }
    int kind = kind_of(v, e);
    if (in_named_group(e, root) || kind == kind_button) continue;
    if (kind == kind_radio) {
      tool::wstring text = p.value.is_undefined() ? tool::wstring() : p.value.to_string();
      for (tool::handle<html::element>& r : matches) {
        if (r->attributes.get(a_value) == text)
          r->state |= html::state_checked;
        else
          r->state &= ~html::state_checked;
        v->request_update(r, 1);
      }
      continue;
    }
    v->set_element_value(e, p.value, 0);
  }
}

bool form_ctl::submit(html::view* v, html::element* form, html::element* submitter) {
  if (!v || !form) return false;
  tool::handle<html::element> hold(form);
  html::event_behavior evt(submitter, form, FORM_SUBMIT, 0);
  value values;
  collect_values(v, form, values, submitter, true);
  evt.set_data(values);
  v->send_event(evt);
  return true;
}

bool form_ctl::reset(html::view* v, html::element* form) {
  if (!v || !form) return false;
  html::event_behavior evt(form, form, FORM_RESET, 0);
  evt.set_data(initial);
  v->send_event(evt);
  return true;
}

void form_ctl::perform_submission(html::view* v, html::element* form, const tool::value& values) {
  html::document* d = form->document();
  if (!d) return;
  tool::string own = d->url().source;
  tool::wstring action = form->attributes.get(attribute_name_to_id(tool::chars("action")));
  tool::string url = action.is_empty() ? own : combine_url(own.view(), tool::string(action.view()).view());
  tool::url parsed(url.view());
  if (parsed.host.is_empty() || !parsed.scheme.view().starts_with(tool::chars("http"))) return;

  // Where the answer shows: the element hosting the document (a frame), unless "target" says.
  html::element* requester = d->parent();
  tool::wstring target = form->attributes.get(a_target);
  if (target == tool::wstring(u"_parent")) {
    requester = requester ? requester->document() : nullptr;
  } else if (target == tool::wstring(u"_top")) {
    requester = nullptr;
  } else if (!target.is_empty()) {
    // Named frames are found by comparing "id" and "name", never by a selector made of the text.
    if (html::element* found = html::find_frame(v, v->current_document(), target.view(), true)) requester = found;
  }

  tool::wstring method = form->attributes.get(attribute_name_to_id(tool::chars("method")));
  tool::wstring enctype = form->attributes.get(attribute_name_to_id(tool::chars("enctype")));
  bool as_multipart = multipart || enctype == tool::wstring(u"multipart/form-data");
  bool post = method == tool::wstring(u"post") || as_multipart;

  tool::handle<html::request> rq(new html::request(url.view(), DATA_HTML));
  tool::function_value* pairs = values.get_map();
  if (as_multipart) {
    html::multipart_composer body(rq);
    if (pairs)
      for (const auto& p : pairs->params) {
        if (p.value.is_undefined()) continue;
        tool::wstring key = p.key.to_string();
        tool::string field(key.view());
        tool::wstring text = p.value.to_string();
        bool chosen = false;
        if (p.value.is_string() && p.value.units() == file_units)
          for (auto& [k, path] : chosen_files)
            if (k == key && path == text) chosen = true;
        if (chosen) {
          tool::mm_file file;
          if (!file.open(text.view())) continue;
          tool::url where(tool::string(tool::url::path_to_url(text.view()).view()).view());
          tool::string name = where.name_ext();
          body.add_file(field.view(), file.content(), name.view(), tool::chars());
          continue;
        }
        body.add_field(field.view(), text.view());
      }
    body.close();
  } else if (pairs) {
    for (const auto& p : pairs->params)
      if (!p.value.is_undefined()) rq->parameters.push({p.key.to_string(), p.value.to_string()});
  }
  rq->method = post ? METHOD_POST : METHOD_GET;
  if (requester) rq->destination = requester;
  rq->initiator = d;
  v->issue_request(rq);
}

void form_ctl::queue_change(html::view* v, html::element* form, html::element* source) {
  // One notice per burst: its source is the first control that changed; the later changes of the
  // same burst find it still queued.
  if (change_queued) return;
  change_queued = 1;
  html::event_behavior changed(source, form, FORM_VALUE_CHANGED, 0);
  v->queue_event(changed, true);
}

bool form_ctl::on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value*,
                              tool::value& result) {
  if (argc != 0) return false;
  if (name == tool::chars("submit")) return result = value(submit(v, e, e)), true;
  if (name == tool::chars("reset")) return result = value(reset(v, e)), true;
  return false;
}

bool form_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!v || evt.code_word != KEY_DOWN) return false;
  const char16_t* role = evt.key == key_enter ? u"[role='default-button']" : evt.key == key_escape ? u"[role='cancel-button']" : nullptr;
  if (!role) return false;
  html::element* b = html::select_first(v, e, tool::wchars(role), false, false);
  if (!b) return false;
  tool::handle<html::element> hold(b);
  html::method_params click(METHOD_CLICK);
  return b->dispatch_to_behaviors(v, click);
}

bool form_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (!v) return false;
  tool::handle<html::element> hold(e);
  switch (evt.code_word) {
    case BUTTON_CLICK: {
      html::element* t = evt.target.ptr();
      if (!t) return false;
      tool::wstring type = t->attributes.get(a_type);
      if (type == tool::wstring(u"submit")) return submit(v, e, t);
      if (type == tool::wstring(u"reset")) {
        html::event_behavior r(t, e, FORM_RESET, 0);
        r.set_data(initial);
        v->send_event(r);
        return true;
      }
      return false;
    }
    case BUTTON_STATE_CHANGED:
    case EDIT_VALUE_CHANGED:
    case SELECT_SELECTION_CHANGED:
    case SELECT_VALUE_CHANGED:
    case FORM_VALUE_CHANGED:
      if (evt.target.ptr() == e) {
        if (evt.code_word == FORM_VALUE_CHANGED) change_queued = 0;  // the burst's notice arrived
      } else {
        queue_change(v, e, evt.target);
      }
      return false;
    case FORM_SUBMIT:
      perform_submission(v, e, evt.data());
      return true;
    case FORM_RESET: {
      value data = evt.data();
      apply_values(v, e, data.is_undefined() ? initial : data);
      queue_change(v, e, evt.target);
      return true;
    }
    default:
      return false;
  }
}

void register_form_maker() {
  html::set_behavior_maker(tool::chars("form"), [](html::element*) -> tool::handle<html::ctl> { return new form_ctl(); });
  html::ensure_maker_factory(tool::chars("form"));
}

}  // namespace html::behavior
