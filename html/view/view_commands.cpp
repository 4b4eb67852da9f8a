// The view's two command operations: a named command offered as a query and, when a handler takes
// the query, executed; and a query alone, whose handler answers with a result value. Both travel
// from the source element up through the event dispatcher.
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/view.h"

namespace html {

bool view::exec_command(html::element* target, html::element* source, tool::wchars name, const tool::value& data) {
  tool::handle<html::view> hold(this);
  tool::handle<html::element> start(source ? source : target);
  html::event_command evt(target, source);
  evt.command_name = tool::wstring(name);
  evt.set_data(data);
  evt.code_word = COMMAND_QUERY;
  if (!html::event_dispatcher(this).send_command_event(start, evt)) return false;
  // The query was taken: the same event again, executing; HANDLED starts clear.
  evt.code_word = COMMAND_EXEC;
  return html::event_dispatcher(this).send_command_event(start, evt);
}

bool view::query_command(html::document* d, html::element* source, tool::wchars name, const tool::value& data,
                         tool::value& result) {
  tool::handle<html::view> hold(this);
  tool::handle<html::element> start(source ? source : static_cast<html::element*>(d));
  html::event_command evt(d, source);
  evt.command_name = tool::wstring(name);
  evt.set_data(data);
  evt.code_word = COMMAND_QUERY;
  if (!html::event_dispatcher(this).send_command_event(start, evt)) {
    result = tool::value();
    return false;
  }
  result = evt.result();
  return true;
}

}  // namespace html
