// d2d::analyze_text: a paragraph of the default backend made ready for line layout — its text
// gathered from its nodes, analysed (breakpoints, bidi levels, scripts, fallback fonts) and
// shaped into its text flow.
#pragma once

#include "gool/application.h"
#include "html/layout/run_reader.h"
#include "html/layout/text_flow.h"
#include "tool/slice.h"

namespace html {
class element;
class node;
}  // namespace html

namespace d2d {

// True when the paragraph was analysed and shaped; an empty paragraph succeeds with no text. On
// failure the flow keeps what was stored in it up to that point.
bool analyze_text(gool::application& app, const html::tflow::run_reader& view,
                  html::element* paragraph, html::tflow::text_flow& flow,
                  tool::slice<html::node*> nodes);

}  // namespace d2d
