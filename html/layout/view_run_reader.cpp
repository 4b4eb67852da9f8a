// The run reader of a live document (properties and style words from each run's element) and the
// view's text-analysis operation.
#include "html/layout/view_run_reader.h"

#include "gool/application.h"
#include "gool/process_services.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/text_flow.h"
#include "html/view/view.h"
#include "tool/utf8.h"

namespace html::tflow {

const view_run_reader::entry& view_run_reader::of(const text_span& run) const {
  html::element* e = run.element();
  const void* key = e ? static_cast<const void*>(e) : static_cast<const void*>(run.style.ptr());
  std::unique_ptr<entry>& slot = entries_[key];
  if (slot) return *slot;
  slot = std::make_unique<entry>();
  html::style* s = e ? e->style(view_, nullptr, 1) : run.style.ptr();
  if (!s) s = html::style::shared_empty();
  run_properties& p = slot->properties;
  if (e) {
    tool::wstring lang = e->lang();
    tool::string utf8 = tool::to_utf8(lang.view());
    p.language.assign(utf8.c_str(), utf8.length());
  }
  p.white_space = enum_value(s->white_space);
  p.text_transform = enum_value(s->text_transform);
  if (view_) p.font = view_->get_font(s);
  if (e && run.length == 1 && e->ldata && !e->ldata->is_shared_default()) {
    gool::geom::rect_t<int> box = e->margin_box(view_, 0);
    if (box.right >= box.left) p.inline_advance = float(int64_t(box.right) - box.left + 1);
  }
  slot->words.reset(view_, s, e);
  return *slot;
}

const run_properties& view_run_reader::properties(const text_span& run) const { return of(run).properties; }

const gool::element_style& view_run_reader::style(const text_span& run) const { return of(run).words; }

float view_run_reader::pixels_per_inch() const {
  if (!view_) return 96;
  int32_t y = view_->pixels_per_inch().y;
  return y > 0 ? float(y) : 96;
}

bool build_text_flow(html::view* v, html::element* paragraph, text_flow& flow,
                     tool::slice<html::node*> nodes) {
  gool::application* app = v ? v->graphics_application() : gool::process_application();
  if (!app) return false;
  view_run_reader reader(v);
  return app->analyze_paragraph(reader, paragraph, flow, nodes);
}

bool analyze_gathered_flow(html::view* v, html::element* paragraph, text_flow& flow) {
  gool::application* app = v ? v->graphics_application() : gool::process_application();
  if (!app) return false;
  view_run_reader reader(v);
  return app->analyze_gathered(reader, paragraph, flow);
}

}  // namespace html::tflow
