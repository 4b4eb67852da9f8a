// vks::xvm: the window machine. A script machine that knows the views using it, holds the
// records of the document and view classes, wraps nodes in script objects (one per node and
// machine), forwards what its views hold at every collection, releases collected wrappers after
// the collection, and narrows the feature flags while code of a remote page runs.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tool/handle.h"
#include "tool/string.h"
#include "tool/value.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/vm.h"

namespace html {
struct bookmark;
class document;
class element;
class node;
class request;
class selection_ctx;
class style;
}  // namespace html

namespace vks {

class xview;

// The script heap of each window machine made from now on is at most this many bytes (0: the
// default, 256 MiB); past it an allocation raises "Insufficient memory".
constexpr uint64_t default_window_heap_limit = uint64_t(256) << 20;
void set_window_heap_limit(uint64_t bytes);
uint64_t window_heap_limit();

// Runs before the general machine is built: every machine needs the compiler factory and the
// System namespace.
struct machine_prelude {
  machine_prelude();
};

class xvm : private machine_prelude, public VM {
 public:
  xvm();
  ~xvm() override;

  // The machine type query: views tell a window machine from a plain one by it.
  static const void* machine_tag();
  const void* type_tag() const override { return machine_tag(); }
  bool has_type_tag(const void* tag) const { return tag == type_tag(); }
  // The thread's current machine when it is a window machine, else null.
  static xvm* current();

  // The views using the machine, in construction order; not counted.
  std::vector<xview*> views;
  // The view whose console streams and loader the machine uses; null when none.
  xview* first_view = nullptr;
  // Set around every run of script by a view: the view the running script belongs to.
  xview* fixed_view = nullptr;
  // The debug flag: code compiled while it is set carries line markers.
  bool debug = false;

  // Class records, null until registered.
  dispatch* view_class = nullptr;
  dispatch* element_class = nullptr;
  dispatch* node_class = nullptr;
  dispatch* event_class = nullptr;
  dispatch* engine_class = nullptr;
  dispatch* request_class = nullptr;
  dispatch* graphics_class = nullptr;
  dispatch* path_class = nullptr;
  dispatch* text_class = nullptr;
  dispatch* image_class = nullptr;
  dispatch* richtext_transaction_class = nullptr;
  dispatch* selection_class = nullptr;
  dispatch* tokenizer_class = nullptr;
  dispatch* audio_class = nullptr;
  dispatch* attributes_class = nullptr;
  dispatch* styles_class = nullptr;
  dispatch* states_class = nullptr;
  // The records of the Element record's typed views (Attributes, Styles, States, ...).
  dispatch* element_views[7] = {};
  // The script classes of query result arrays.
  value element_list_class = 0;
  value node_list_class = 0;
  // The two values the machine holds for the bindings; forwarded first by the root hook.
  value held[2] = {UNDEFINED_VALUE, UNDEFINED_VALUE};

  // ---- Machine operations
  void forward_roots() override;
  void after_collection() override;
  bool has_debug_output() override;
  bool debug_log(const value* values, int n, const char* label, int position, bool flag) override;
  int pixels_per_inch() override;
  // A colour or colour-function call resolved against the thread's current view.
  bool color_of(value v, uint32_t* out) override;
  tool::wstring locale_name() override;
  tool::value unwrap_native_object(value v) override;
  value wrap_engine_object(const tool::value& v) override;
  // Only EVAL while any running code's namespace chain reaches an "http" or "https" document.
  bool feature_allowed(uint32_t mask) override;
  // Whether running code belongs to a remote page (its namespace chain reaches one).
  bool running_remote_code();

  // Closures from other threads to the owner thread's dispatcher are the machine's post_call
  // (without waiting) and run_sync (at once on the owner thread, else waiting).

  // Before the last reference goes: the thread's dispatcher is pumped and its finished
  // entities closed; the last window machine of the thread also ends the dispatcher.
  void before_delete() override;
  // Closures for the first view's UI thread. post_to_view: false without a view, else queued
  // (true). run_on_view: at once on the machine's thread (the closure's answer); else claimed
  // by the UI thread when it starts, abandoned by a caller out of time (then it never runs);
  // the closure's answer, false when it did not run.
  bool post_to_view(std::function<bool()> fn);
  bool run_on_view(std::function<bool()> fn);
  // The fixed view, else the view of the current document; null when neither.
  xview* current_view();
  // The element `self` names in the innermost scope's namespace (or one it is nested in); null
  // when none.
  html::element* current_self();
  // The document whose namespace the innermost scope runs in; null when none.
  html::document* current_document();

  // ---- Node wrappers
  value wrap_node(html::node* n);
  value wrap_element(html::element* e);
  // The cached object of the node when it is one of this machine's live wrappers of it; a
  // stale word of this machine is cleared, a word of another machine is left alone.
  value cached_element_object(html::node* n);
  // Error 6 naming the class when the value is not of it; null for a dead wrapper.
  html::node* unwrap_node(value v);
  html::element* unwrap_element(value v);
  // The element of an Element object; null for anything else.
  html::element* element_of(value v);
  bool is_node_object(value v) const;
  bool is_element_object(value v) const;
  // A usable position (node set, index set, node in a tree) as the Tuple #bookmark[node
  // object, index, after flag]; null for any other position.
  value bookmark_to_value(const html::bookmark& b);
  // The position of a Tuple #bookmark[Node or Element object, Integer, true or false] (exactly
  // three items); the empty position for any other value.
  html::bookmark bookmark_from_value(value v);
  // The selection context of a Selection object (no reference added); null for any other value
  // or a released object.
  html::selection_ctx* selection_of(value v);
  // Whether a value word designates an object in this machine's heap (either space).
  bool owns_word(uint64_t w) const;

  // ---- Requests (request_class.cpp)
  // The request's Request object: the one it caches when that is this machine's, else a new one
  // (cached unless another machine's object is cached).
  value request_object(html::request* rq);

  // ---- Styles (styles_class.cpp)
  // The element of a Styles value; null for any other value or a dead wrapper.
  html::element* styles_element_of(value v);
  // The own properties of the object written into the element's runtime style (String values
  // read as CSS text); false, nothing applied, when the element is in no document. Error 6 for a
  // key that is no String or symbol.
  bool styles_assign(html::element* e, value obj);
  // As styles_assign, but an element outside a document (one a description builds) keeps the
  // properties in its runtime style for its first styling in a document.
  bool styles_preset(html::element* e, value obj);
  // Every property of the style that has a value, by name ("prototype" as "@prototype").
  value style_properties_object(const html::style& s);
  // A variable's value for script: colours and lengths resolved for the element.
  value css_variable_value(html::element* e, const tool::value& v);

  // ---- Components
  // Renders a component tag (a function or a class) with the parts of its description into
  // the value that stands for it; the component's own element may come back in the handle.
  value render_component(value tag, value attributes, value children, value props,
                         tool::handle<html::element>& component_element, html::element* parent);
  // Component elements made outside any document: their objects hold the components' state,
  // so each collection keeps them while something else holds the element and it is in no
  // document yet (a document's walk keeps them from then on).
  std::vector<tool::handle<html::element>> free_components;
  void forward_free_components();

  // The embedding's call of an element's script method (method set: the element's object, then
  // its behaviours) or of a function of its document's namespace, under the machine's lock.
  // False when no call was made.
  static bool call_node_script(html::node* n, tool::chars name, const tool::value* argv, int argc, tool::value& out,
                               bool method);

  // Releases (of nodes and requests) the finalisers queued during a collection; run after it.
  std::vector<tool::handle<tool::resource>> queued_releases;
  void run_queued_releases();

 private:
  friend void node_finalize(VM* vm, value v);
  bool releasing = false;
};

// The script namespace of the element's document, else of the documents that host it (frames),
// outwards; null when none has one.
value element_namespace(xvm* vm, html::element* e);

}  // namespace vks
