// A paragraph gathered, analysed and shaped.
#include "gool/d2d/analyze_text.h"

#include "gool/d2d/application.h"
#include "gool/d2d/shape_text.h"
#include "gool/d2d/text_analysis.h"
#include "gool/d2d/text_analyzer.h"
#include "html/dom/element.h"

namespace d2d {

bool analyze_text(gool::application& app, const html::tflow::run_reader& view,
                  html::element* paragraph, html::tflow::text_flow& flow,
                  tool::slice<html::node*> nodes) {
  text_analysis analysis(app, view);
  text_analyzer analyzer;
  analysis.gather(flow, paragraph, nodes);
  if (!analysis.analyze(analyzer, flow, paragraph ? paragraph->current_style() : nullptr, nodes))
    return false;
  shape_text(view, flow);
  return true;
}

bool application::analyze_gathered(const html::tflow::run_reader& reader, html::element* paragraph,
                                   html::tflow::text_flow& flow) {
  text_analysis analysis(*this, reader);
  text_analyzer analyzer;
  for (const html::tflow::text_span& s : flow.spans) analysis.runs.append(s);
  if (!analysis.analyze(analyzer, flow, paragraph ? paragraph->current_style() : nullptr, {})) return false;
  shape_text(reader, flow);
  return true;
}

bool application::analyze_paragraph(const html::tflow::run_reader& reader, html::element* paragraph,
                                    html::tflow::text_flow& flow, tool::slice<html::node*> nodes) {
  return analyze_text(*this, reader, paragraph, flow, nodes);
}

}  // namespace d2d
