// The methods of the script class Event and its print hook. Marking handled never stops the
// dispatch passes: it only makes later subscriptions and default handlers pass the event by.
#include <cstdint>

#include "html/dom/element.h"
#include "html/view/clipboard_data.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/subscription.h"
#include "pal/window/input.h"
#include "pal/window/window_constants.h"
#include "tool/utf8.h"
#include "tool/xjson.h"
#include "vks/bindings/event_access.h"
#include "vks/bindings/event_properties.h"
#include "vks/bindings/image_class.h"
#include "vks/bindings/xvm.h"
#include "html/view/view.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/value_printer.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

// match and exchangeData insist on an Event receiver.
void require_event(VM* vm, value self) {
  if (!is_event_object(vm, self)) vm->throw_error(err_type_expected, self, "Event");
}

value prevent_default(VM* vm, value self, value) {
  html::event* e = current_event(vm, self);
  if (!e) return UNDEFINED_VALUE;
  e->set_handled();
  return TRUE_VALUE;
}

// match(name[, selector]): whether a subscription to that name (and selector) would take the
// current event, with exactly the names the Element `on` method accepts.
value match_event(VM* vm, value self, value) {
  require_event(vm, self);
  const char16_t* name = nullptr;
  const char16_t* selector = nullptr;
  int32_t name_length = 0, selector_length = 0;
  get_args(vm, "**S#|S#", &name, &name_length, &selector, &selector_length);
  html::event* e = current_event(vm, self);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::subscription> test = new html::subscription(
      tool::wchars(name, size_t(name_length)), tool::wchars(selector ? selector : u"", size_t(selector_length)));
  tool::handle<html::element> found;
  return bool_value(test->match(*e, found));
}

value string_of(VM* vm, tool::wchars text) { return vm->new_string(text.start, text.length); }
value string_of_utf8(VM* vm, const tool::string& text) {
  tool::wstring wide = tool::from_utf8(tool::chars(text.c_str(), text.length()));
  return vm->new_string(wide.c_str(), wide.length());
}

}  // namespace

value exchange_item_value(VM* vm, html::clipboard::data* data, uint32_t kind) {
  html::clipboard::item* item = data ? data->get_item(kind) : nullptr;
  if (!item) return NULL_VALUE;
  switch (kind) {
    case html::clipboard::cf_text:
      return string_of(vm, static_cast<html::clipboard::text_item*>(item)->text.view());
    case html::clipboard::cf_html: {
      auto* h = static_cast<html::clipboard::html_item*>(item);
      value url = string_of_utf8(vm, h->url), text = UNDEFINED_VALUE;
      protector_t hold(vm, url, text);
      text = string_of_utf8(vm, h->html);
      return make_value_list2(vm, url, text);
    }
    case html::clipboard::cf_link: {
      auto* l = static_cast<html::clipboard::link_item*>(item);
      value caption = string_of(vm, l->caption.view()), url = UNDEFINED_VALUE;
      protector_t hold(vm, caption, url);
      url = string_of(vm, l->url.view());
      return make_value_list2(vm, caption, url);
    }
    case html::clipboard::cf_file: {
      auto* f = static_cast<html::clipboard::file_item*>(item);
      value list = vm->new_array(0), path = UNDEFINED_VALUE;
      protector_t hold(vm, list, path);
      for (const tool::wstring& p : f->files) {
        path = string_of(vm, p.view());
        array_push(vm, list, path);
      }
      return list;
    }
    case html::clipboard::cf_json: {
      tool::wstring text = tool::from_utf8(static_cast<html::clipboard::json_item*>(item)->text.view());
      tool::wchars rest = text.view();
      return to_script_value(vm, tool::xjson::parse(rest));
    }
    case html::clipboard::cf_picture:
      return new_image_object(static_cast<xvm*>(vm), static_cast<html::clipboard::image_item*>(item)->image);
    default:
      return NULL_VALUE;
  }
}

namespace {

// exchangeData(): the kinds of the items in order; exchangeData(#kind): that item's value.
value exchange_data(VM* vm, value self, value) {
  require_event(vm, self);
  value kind = UNDEFINED_VALUE;
  get_args(vm, "**|V", &kind);
  auto* exchange = html::event_cast<html::event_exchange>(current_event(vm, self));
  if (!exchange || exchange->group() != html::HANDLE_EXCHANGE) return UNDEFINED_VALUE;
  html::clipboard::data* data = exchange->exchange_data.ptr();
  if (kind == UNDEFINED_VALUE) {
    value list = vm->new_array(0);
    protector_t hold(vm, list);
    if (data)
      for (const auto& item : data->items) array_push(vm, list, clipboard_kind_symbol(item->kind));
    return list;
  }
  if (!is_symbol(kind)) vm->throw_error(err_type_expected, kind, "exchange data type");
  static const struct {
    const char* name;
    uint32_t kind;
  } kinds[] = {{"text", html::clipboard::cf_text}, {"html", html::clipboard::cf_html},
               {"url", html::clipboard::cf_link},  {"json", html::clipboard::cf_json},
               {"file", html::clipboard::cf_file}, {"picture", html::clipboard::cf_picture}};
  for (const auto& k : kinds)
    if (kind == symbol_of(k.name)) return exchange_item_value(vm, data, k.kind);
  return NULL_VALUE;
}

// keyPressed([vk]): the key's state as the window layer tracks it; the lock keys also count
// while toggled on. Any receiver, the class among them.
value key_pressed(VM* vm, value, value) {
  int32_t key = 0;
  get_args(vm, "**|i", &key);
  int16_t state = pal::key_state(key);
  if (key == pal::VK_CAPITAL || key == pal::VK_NUMLOCK || key == pal::VK_SCROLL)
    return bool_value((uint16_t(state) & 0x8001) != 0);
  return bool_value(state < 0);
}

native_method_def rows[] = {
    VKS_METHOD("preventDefault", prevent_default),
    VKS_METHOD("stopPropagation", prevent_default),
    VKS_METHOD("match", match_event),
    VKS_METHOD("exchangeData", exchange_data),
    VKS_METHOD("keyPressed", key_pressed),
    VKS_END_METHODS,
};

}  // namespace

native_method_def* event_class_methods() { return rows; }

bool print_event(VM* vm, value v, stream* out, int) {
  html::view* view = nullptr;
  bool ok = out->put_str("[event:");
  if (current_event(vm, v, &view))
    ok = ok && print_value_source(vm, current_group_name(view), out, false);
  else
    ok = ok && out->put_str("unknown");
  return ok && out->put_str("]");
}

value clipboard_kind_symbol(uint32_t kind) {
  switch (kind) {
    case html::clipboard::cf_text: return symbol_of("text");
    case html::clipboard::cf_html: return symbol_of("html");
    case html::clipboard::cf_link: return symbol_of("url");
    case html::clipboard::cf_json: return symbol_of("json");
    case html::clipboard::cf_file: return symbol_of("file");
    case html::clipboard::cf_picture: return symbol_of("picture");
    default: return UNDEFINED_VALUE;
  }
}

}  // namespace vks
