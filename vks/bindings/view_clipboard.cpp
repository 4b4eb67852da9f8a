// View.clipboard and View.performDrag: script values as clipboard data both ways, the kinds the
// clipboard holds, and drags started from an element or an image. Both reach the system through
// the view's window operations (the clipboard) and the view's drag sources (the drag loop).
// Reading the clipboard needs system information: a copied password is no page's business.
#include <cstdint>

#include "html/dom/bookmark.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/ostream.h"
#include "html/dom/range_writer.h"
#include "html/view/clipboard_data.h"
#include "tool/utf8.h"
#include "vks/bindings/clipboard_values.h"
#include "vks/bindings/event_access.h"
#include "vks/bindings/image_class.h"
#include "vks/bindings/view_rows.h"
#include "vks/bindings/view_window.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/value_printer.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

namespace cb = html::clipboard;

constexpr size_t utf8_signature_length = 3;
constexpr uint32_t effect_copy = 1, effect_move = 2, effect_any = 3;
constexpr const char* put_types = "string, object or Image";

// A value's text as a data object reads it: a String's characters, a symbol's name, else empty.
tool::wstring item_text(value v) {
  if (is_string(v)) return string_text(v);
  if (is_symbol(v)) {
    std::u16string name = symbol_name(v);
    return tool::wstring(name.data(), name.size());
  }
  return tool::wstring();
}

tool::string utf8_of(tool::wchars text) { return tool::to_utf8(text); }

// "<html>" + the fragment between its markers + "</html>", as a CF_HTML block's HTML part reads.
tool::handle<cb::html_item> html_item_of(tool::chars fragment, tool::chars url) {
  tool::handle<cb::html_item> item(new cb::html_item());
  item->html = tool::string("<html><!--StartFragment-->") + tool::string(fragment) +
               tool::string("<!--EndFragment--></html>");
  item->url = tool::string(url);
  return item;
}

tool::string url_of(html::document* d) {
  if (!d) return tool::string();
  return d->url_.source.is_empty() ? d->url_.to_string() : d->url_.source;
}

// An element's content from its first to its last position, marked as a fragment.
tool::handle<cb::html_item> html_item_of_element(html::element* e) {
  html::ostream_w out;
  html::range_to_html(out, html::bookmark(e, 0, false), html::bookmark(e, e->child_count(), false), nullptr);
  tool::string markup = tool::to_utf8(tool::wchars(out.data.head(), out.data.size()));
  return html_item_of(markup.view(), url_of(e->document()).view());
}

// The URL of the running script's document, else of the view's.
tool::string current_document_url(xvm* vm) {
  html::document* d = vm->current_document();
  if (!d)
    if (xview* v = vm->current_view()) d = v->current_document();
  return url_of(d);
}

// The kind a symbol names; 0 for any other value.
uint32_t kind_of_symbol(value sym) {
  for (uint32_t kind : {cb::cf_text, cb::cf_html, cb::cf_link, cb::cf_json, cb::cf_file, cb::cf_picture})
    if (sym == clipboard_kind_symbol(kind)) return kind;
  return 0;
}

// The operations of the receiver's view, else of the machine's current view.
view_window& ops_for(xvm* vm, value self) {
  xview* v = view_of(vm, self);
  if (!v) v = vm->current_view();
  return v ? v->window_ops() : view_window::plain();
}

// Calls fn with each kind's symbol until it answers false; answers the enumeration's status.
int enumerate(xvm* vm, view_window& ops, value fn) {
  protector_t hold(vm, fn);
  bool stopped = false;
  return ops.enum_clipboard([&](uint32_t kind) {
    if (stopped) return true;
    value sym = clipboard_kind_symbol(kind);
    if (call_function(vm, fn, UNDEFINED_VALUE, &sym, 1) == FALSE_VALUE) stopped = true;
    return true;
  });
}

value string_of(VM* vm, tool::wchars text) { return vm->new_string(text.start, text.length); }

// The clipboard's item of a kind as a script value; null when absent.
value read_kind(xvm* vm, view_window& ops, uint32_t kind) {
  tool::handle<cb::data> d = kind ? ops.read_clipboard(kind) : nullptr;
  if (!d || !d->get_item(kind)) return NULL_VALUE;
  if (kind == cb::cf_link) {
    // The URL first, then the caption (drop events give them the other way round).
    cb::link_item* l = d->get_link_item();
    value url = string_of(vm, l->url.view()), caption = UNDEFINED_VALUE;
    protector_t hold(vm, url, caption);
    caption = string_of(vm, l->caption.view());
    return make_value_list2(vm, url, caption);
  }
  return exchange_item_value(vm, d.ptr(), kind);
}

value clipboard(VM* raw, value self, value) {
  xvm* vm = static_cast<xvm*>(raw);
  using view_natives::arg_at;
  value first = arg_at(vm, 0);
  if (is_function(first)) {
    // Without system information nothing is listed and no sequence number told.
    if (!vm->feature_allowed(feature_sys_info)) return int_value(0);
    view_window& ops = ops_for(vm, self);
    enumerate(vm, ops, first);
    return int_value(int32_t(ops.clipboard_sequence()));
  }
  if (first == symbol_of("get")) {
    value what = arg_at(vm, 1);
    view_window& ops = ops_for(vm, self);
    if (is_function(what)) {
      if (vm->feature_allowed(feature_sys_info)) enumerate(vm, ops, what);
      return UNDEFINED_VALUE;
    }
    if (!is_symbol(what)) vm->throw_error(err_type_expected, what, "function or symbol");
    if (!vm->feature_allowed(feature_sys_info)) return NULL_VALUE;
    return read_kind(vm, ops, kind_of_symbol(what));
  }
  if (first == symbol_of("put") || first == symbol_of("set")) {
    view_natives::need_view_receiver(vm, self);
    tool::handle<xview> v = view_natives::view_or_null(vm, self);
    view_window& ops = v ? v->window_ops() : view_window::plain();
    value what = arg_at(vm, 1);
    if (is_string(what)) return bool_value(ops.write_clipboard_text(string_text(what).view()));
    if (gool::image* picture = image_of(vm, what)) return bool_value(ops.write_clipboard_image(*picture));
    if (is_plain_object(what)) {
      tool::handle<cb::data> d = clipboard_data_from_object(vm, what);
      if (!ops.write_clipboard(*d)) vm->throw_error(err_type_expected, what, put_types);
      return TRUE_VALUE;
    }
    vm->throw_error(err_type_expected, what, put_types);
  }
  vm->throw_error(err_type_expected, first, "function, #get or #put");
  return UNDEFINED_VALUE;
}

uint32_t effects_of_mode(value mode) {
  if (mode == UNDEFINED_VALUE || mode == symbol_of("any")) return effect_any;
  if (mode == symbol_of("move")) return effect_move;
  return effect_copy;
}

value effect_symbol(uint32_t effect) {
  if (effect == effect_copy) return symbol_of("copy");
  if (effect == effect_move) return symbol_of("move");
  return NULL_VALUE;
}

// performDrag(element, data[, mode]) or performDrag(image, x, y, data[, mode]).
value perform_drag(VM* raw, value self, value) {
  xvm* vm = static_cast<xvm*>(raw);
  using view_natives::arg_at;
  using view_natives::argn;
  tool::handle<xview> v = view_natives::closed_check(vm, self);
  value first = arg_at(vm, 0);
  bool is_element = false;
  html::element* e = element_argument(vm, first, is_element);
  uint32_t chosen = 0;
  if (e && is_plain_object(arg_at(vm, 1)) && (argn(vm) < 3 || is_symbol(arg_at(vm, 2)))) {
    tool::handle<html::element> held(e);
    tool::handle<cb::data> d = clipboard_data_from_object(vm, arg_at(vm, 1));
    uint32_t effects = effects_of_mode(arg_at(vm, 2));
    if (!v->start_drag(e, d.ptr(), effects, &chosen)) return NULL_VALUE;
    return effect_symbol(chosen);
  }
  gool::image* picture = image_of(vm, first);
  if (!picture) vm->throw_error(err_type_expected, first, "Image");
  value x = arg_at(vm, 1), y = arg_at(vm, 2), data = arg_at(vm, 3), mode = arg_at(vm, 4);
  if (!is_int(x)) vm->throw_error(err_type_expected, x, "integer");
  if (!is_int(y)) vm->throw_error(err_type_expected, y, "integer");
  if (!is_plain_object(data)) vm->throw_error(err_type_expected, data, "Object");
  if (mode != UNDEFINED_VALUE && !is_symbol(mode)) vm->throw_error(err_type_expected, mode, "symbol");
  if (!picture->is_valid()) return NULL_VALUE;
  tool::handle<gool::image> held(picture);
  tool::handle<cb::data> d = clipboard_data_from_object(vm, data);
  if (!v->start_drag_with_image(picture, {to_int(x), to_int(y)}, d.ptr(), effects_of_mode(mode), &chosen))
    return NULL_VALUE;
  return effect_symbol(chosen);
}

}  // namespace

tool::handle<html::clipboard::data> clipboard_data_from_object(xvm* vm, value obj) {
  tool::handle<cb::data> d(new cb::data());
  GC_vector pairs(vm);
  {
    protector_t hold(vm, obj);
    load_object(vm, &obj);
    object_props_in_order(obj, pairs);
  }
  for (size_t i = 0; i + 1 < pairs.items.size(); i += 2) {
    value key = pairs.items[i];
    if (!is_symbol(key) && !is_string(key)) continue;
    tool::wstring name = string_text(key);
    if (name.length() != 4) continue;
    value v = pairs.items[i + 1];
    if (name == u"text") {
      d->set_item(new cb::text_item(item_text(v).view()));
    } else if (name == u"html") {
      bool is_element = false;
      html::element* e = element_argument(vm, v, is_element);
      if (e) {
        d->set_item(html_item_of_element(e).ptr());
      } else {
        tool::string markup = utf8_of(item_text(v).view());
        d->set_item(html_item_of(markup.view(), current_document_url(vm).view()).ptr());
      }
    } else if (name == u"link") {
      if (is_plain_object(v)) {
        tool::wstring url, caption;
        value u = UNDEFINED_VALUE, c = UNDEFINED_VALUE;
        object_get_prop(vm, &v, symbol_of("url"), &u);
        url = item_text(u);
        object_get_prop(vm, &v, symbol_of("caption"), &c);
        caption = item_text(c);
        d->set_item(new cb::link_item(caption.view(), url.view()));
      } else if (is_string(v)) {
        d->set_item(new cb::link_item(tool::wchars(), string_text(v).view()));
      }
    } else if (name == u"file") {
      tool::array<tool::wstring> files;
      if (is_array(v)) {
        protector_t hold(vm, v);
        load_array(vm, &v);
        for (uint32_t k = 0; k < array_length(v); ++k) files.push(item_text(get_item(vm, v, int_value(int32_t(k)))));
      } else if (is_string(v)) {
        files.push(string_text(v));
      }
      if (!files.is_empty()) d->set_item(new cb::file_item(files));
    } else if (name == u"json") {
      string_stream text;
      text.set_limit(vm->object_limit());
      if (!print_json(vm, v, &text) && text.overflowed()) vm->throw_error(err_memory);
      tool::array<uint8_t> bytes = text.read_all_bytes();
      // Other programs get the JSON alone, without the stream's UTF-8 signature.
      size_t skip = bytes.size() >= utf8_signature_length && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF
                        ? utf8_signature_length
                        : 0;
      d->set_item(new cb::json_item(
          tool::chars(reinterpret_cast<const char*>(bytes.head()) + skip, bytes.size() - skip)));
    }
  }
  return d;
}

namespace view_natives {

value clipboard(VM* vm, value self, value data) { return vks::clipboard(vm, self, data); }
value perform_drag(VM* vm, value self, value data) { return vks::perform_drag(vm, self, data); }

}  // namespace view_natives

}  // namespace vks
