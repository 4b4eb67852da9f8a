// html::subscription: one script subscription to events by name, in parsed form: a table name
// ("click", "~click" for the sinking phase, "click.ns" with a namespace), "exec:" or "query:" and a
// command name, or the name of a custom event; optionally delegated to the nearest element that
// matches a selector.
#pragma once

#include <cstdint>

#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace html {

class element;
class event;

class subscription : public tool::resource {
 public:
  subscription() = default;
  // Stores the selector, then parses the name.
  subscription(tool::wchars name, tool::wchars selector_text);
  ~subscription() override;

  // Fills group, code, extra, custom name, namespace, command name and sinking from the name.
  void parse_event_name(tool::wchars name);
  // The test without the selector.
  bool matches_event(html::event& evt) const;
  // The test with the selector: on success `out` names the element the handler runs for; the
  // search stops below `scope` (the target's document when null), which is never a candidate.
  bool match(html::event& evt, tool::handle<html::element>& out, html::element* scope = nullptr) const;

  uint32_t group = 0xFFFFFFFFu;
  uint32_t code = 0xFFFFFFFFu;
  int32_t extra = -1;
  tool::wstring custom_name;
  tool::wstring ns;
  tool::wstring selector;
  tool::wstring command_name;
  uint32_t sinking = 0;
  tool::handle<tool::resource> handler;
  uint64_t binding_word = 0;
};

}  // namespace html
