// The sizing tests on the "flow" kind of an element's used style.
#include "html/layout/flow_sizing.h"

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/layout/layout_factory.h"

namespace html {

namespace {
int32_t used_flow(html::element* e, html::view* v) {
  if (!e) return 0;
  const html::style* s = e->style(v, nullptr, 1);
  return s ? enum_value(s->flow) : 0;
}
}  // namespace

bool has_flow_above_default(html::element* e, html::view* v) { return used_flow(e, v) > kind_block; }
bool has_vertical_flow(html::element* e, html::view* v) { return used_flow(e, v) == kind_vertical; }

}  // namespace html
