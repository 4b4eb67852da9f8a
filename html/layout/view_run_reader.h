// html::tflow::view_run_reader: the run reader of a document shown in a view. A run's properties
// come from its element (the node's element, else the run's style alone): the element's
// language, its used white-space and text-transform, the view's font of its used style and, for
// the NUL of an atomic inline element, the element's margin-box width as laid out so far; the
// style words (colour, rendering mode, ligatures, caps) from the used style. Answers are kept per
// element for the reader's life: one analysis pass. Also the view's text-analysis operation,
// which builds a paragraph's flow through the view's graphics application with this reader.
#pragma once

#include <memory>
#include <unordered_map>

#include "gool/element_style.h"
#include "html/layout/run_reader.h"
#include "html/layout/run_style_words.h"
#include "tool/slice.h"

namespace html {
class element;
class node;
class style;
class view;
}  // namespace html

namespace html::tflow {

class view_run_reader : public run_reader {
 public:
  explicit view_run_reader(html::view* v) : view_(v) {}

  const run_properties& properties(const text_span& run) const override;
  const gool::element_style& style(const text_span& run) const override;
  float pixels_per_inch() const override;

 private:
  struct entry {
    run_properties properties;
    run_style_words words;
  };
  const entry& of(const text_span& run) const;

  html::view* view_;
  mutable std::unordered_map<const void*, std::unique_ptr<entry>> entries_;
};

class text_flow;

// Builds the paragraph's text flow from its inline nodes through the graphics application of the
// view (else the process's): gathered, analysed and shaped, each run read through a
// view_run_reader. False without an application with a text analysis, or when it failed.
bool build_text_flow(html::view* v, html::element* paragraph, text_flow& flow,
                     tool::slice<html::node*> nodes);

// Analyses and shapes a flow whose text and spans were set by the caller (a piece of the
// paragraph), as build_text_flow does after gathering. False as build_text_flow.
bool analyze_gathered_flow(html::view* v, html::element* paragraph, text_flow& flow);

}  // namespace html::tflow
