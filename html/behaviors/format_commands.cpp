// The rich-text editor's span and HTML-insertion commands by name: "edit:insert-html" and the
// "format:apply-span:", "format:toggle-span:", "format:remove-span:" and "format:pull-element:"
// families. The tag (or the "|"-separated tag list) is the text after the last ':'; the command's
// parameter gives the attributes.
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"

namespace html::behavior {

namespace {

constexpr int32_t command_available = 0, command_selected = 1, command_disabled = 2;

// The text after the last ':' of the name, as tag ids; unknown names get rows of their own.
tool::array<int> tags_of(tool::wchars name, bool every_inline_for_star) {
  tool::array<int> tags;
  size_t from = 0;
  for (size_t i = 0; i < name.length; ++i)
    if (name[i] == u':') from = i + 1;
  tool::wchars rest(name.start + from, name.length - from);
  if (every_inline_for_star && rest == tool::wchars(u"*")) {
    html::tag::inline_tags(tags);
    return tags;
  }
  size_t piece = 0;
  for (size_t i = 0; i <= rest.length; ++i) {
    if (i < rest.length && rest[i] != u'|') continue;
    tool::string narrow(tool::wchars(rest.start + piece, i - piece));
    if (!narrow.is_empty()) tags.push(html::tag::intern(narrow.view()));
    piece = i + 1;
  }
  return tags;
}

bool starts_with(tool::wchars name, tool::wchars head) {
  return name.length >= head.length && tool::wchars(name.start, head.length) == head;
}

}  // namespace

bool richtext_ctl::replace_span(html::view* v, int tag, const html::attribute_list& attrs) {
  const html::attribute_list any;
  if (find_span(v, tag_slice(&tag, 1), any)) remove_spans(v, tag_slice(&tag, 1), any);
  return apply_span(v, tag, attrs);
}

bool richtext_ctl::pull_matching_element(html::view* v, int tag) {
  const html::attribute_list any;
  html::element* found = find_span(v, tag_slice(&tag, 1), any);
  return found && pull_element(v, found);
}

int richtext_ctl::span_state(html::view* v, tag_slice tags, const html::attribute_list& attrs) {
  const bool on = find_span(v, tags, attrs) ? !pending_spans.remove_has_any(tags) : pending_spans.apply_has_any(tags);
  return on ? command_selected : command_available;
}

bool richtext_ctl::on_format_command(html::view* v, html::element* e, html::event_command& evt, bool& matched) {
  matched = true;
  const tool::wstring name = evt.command();
  const tool::wchars n = name.view();
  const bool editable = is_editable(e);
  const bool query = evt.is_query();
  auto answer = [&evt, editable](int32_t result) {
    evt.set_result(tool::value(result));
    return editable;
  };
  html::attribute_list attrs;
  attrs.assign_value(evt.data());

  if (n == tool::wchars(u"edit:insert-html")) {
    if (query) return editable;
    tool::string utf8(evt.data().to_string().view());
    html::bookmark at;
    return insert_html(v, tool::bytes(reinterpret_cast<const tool::byte*>(utf8.view().start), utf8.view().length), at,
                       nullptr);
  }
  const bool apply = starts_with(n, u"format:apply-span:"), toggle = starts_with(n, u"format:toggle-span:");
  const bool remove = starts_with(n, u"format:remove-span:"), pull = starts_with(n, u"format:pull-element:");
  if (!apply && !toggle && !remove && !pull) {
    matched = false;
    return false;
  }
  tool::array<int> tags = tags_of(n, remove);
  tag_slice list = tags.as_slice();
  if (apply || pull) list = tag_slice(list.start, list.length ? 1 : 0);
  if (query) {
    if (apply || toggle) return answer(span_state(v, list, attrs));
    if (pull) return answer(list.length && find_span(v, list, attrs) ? command_available : command_disabled);
    const bool open = selection_ctx::caret().is_live() && !(selection_ctx::caret() == selection_ctx::anchor());
    return answer(open && list.length && find_span(v, list, attrs) ? command_available : command_disabled);
  }
  if (!editable || list.length == 0) {
    // A read-only editor leaves these to the HTML area.
    matched = false;
    return false;
  }
  if (apply) return replace_span(v, list[0], attrs);
  if (pull) return pull_matching_element(v, list[0]);
  if (toggle) return toggle_span(v, list, attrs);
  return remove_spans(v, list, attrs);
}

}  // namespace html::behavior
