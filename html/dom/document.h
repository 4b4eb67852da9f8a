// html::document: the root element of a page or of a frame's content, and the owner of what
// belongs to the page as a whole: its URLs, entities, element ids, popups and the weak link to the
// view that shows it. A document whose parent is set is a frame's child document.
#pragma once

#include <cstdint>
#include <memory>

#include "gool/cursor.h"
#include "html/dom/block.h"
#include "html/dom/document_slots.h"
#include "html/dom/media_vars_provider.h"
#include "html/css/image_ref.h"
#include "tool/dictionary.h"
#include "tool/function_value.h"
#include "tool/handle.h"
#include "tool/hash_table.h"
#include "tool/pool.h"
#include "tool/resource.h"
#include "tool/url.h"

namespace tool::eval {
class conduit;
}

namespace html {

class doc_style_bag;
class request;
class style_bag;

// The cell slots that all table grids of one document hold together (html/layout/table_grid.h).
struct table_slot_pool : tool::resource {
  int64_t used = 0;
};

// Named values a document consults before the view's variables.
using constant_table = tool::dictionary<tool::string, tool::value>;

class document_class : public block_vertical_class {
 public:
  static const document_class& instance();

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  bool is_document(node* self) const override;
  html::view* view(node* self) const override;
  html::document* document(node* self) const override;
  tool::wstring lang(node* self) const override;
  tool::wstring theme(node* self) const override;
  bool is_connected(node* self) const override;
  tool::handle<node> clone(node* self) const override;
  void unbind(node* self, html::view* v) const override;

  html::document* owner_document(html::element* self) const override;
  bool is_bfc_root(html::element* self, html::view* v) const override;
  html::element* element_by_id(html::element* self, tool::wchars id) const override;
  // The block's visit, then the popups (last first), dropping those of another document.
  bool visit_layout_children(html::element* self, const element_predicate& pred) const override;
  static bool visit_popups(html::element* self, const element_predicate& pred);
  // Builds the layout list over the document's children (html/layout/document_layout.cpp).
  void create_layout(html::element* self, html::view* v) const override;
  bool accessible_name(html::element* self, html::view* v, tool::wstring& out) const override;
  void reset_layout(html::element* self, html::view* v) const override;
  html::view* hosting_view(html::element* self, html::view* v) const override;
  void request_done(html::element* self, html::view* v, html::request* rq) const override;
  // The last stop of events: links, commands and unload questions (document_links.cpp), keys
  // turned into scroll events (document_keys.cpp), tooltips (document_tooltips.cpp).
  bool on_behavior_event(html::element* self, html::view* v, html::event_behavior& evt) const override;
  bool on_key(html::element* self, html::view* v, html::event_key& evt) const override;
  bool on_mouse(html::element* self, html::view* v, html::event_mouse& evt) const override;

#define LX_DECLARE_DOCUMENT_SLOT(R, N, P, A) virtual R N(html::document* self LX_SLOT_ARGS P) const;
  LX_DOCUMENT_SLOTS(LX_DECLARE_DOCUMENT_SLOT)
#undef LX_DECLARE_DOCUMENT_SLOT
};

class document : public element {
 public:
  // A document for the URL text with the tag (ids 0xFFFFFFFE and above read as 0).
  explicit document(tool::chars url_text, uint32_t tag);
  ~document() override;

#define LX_FORWARD_DOCUMENT_SLOT(R, N, P, A) \
  R N(LX_SLOT_TAIL P) { return dops()->N(this LX_SLOT_ARGS A); }
  LX_DOCUMENT_SLOTS(LX_FORWARD_DOCUMENT_SLOT)
#undef LX_FORWARD_DOCUMENT_SLOT

  const document_class* dops() const { return static_cast<const document_class*>(cls_); }

  // The copy a clone makes: URL, view, constants, entities, attributes and cloned children.
  struct copy_of {};
  document(copy_of, const document& source);

  // ---- Non-virtual operations
  // Adds the entity unless the name is defined (the first definition wins).
  void define_entity(tool::chars name, tool::wchars text);
  // The entity from this document, then from the documents above it, then the two built-in
  // platform names; false when none has it.
  bool entity(tool::chars name, tool::wstring& out);
  // A named constant: the constants source, then (not for a clone) the view's variables.
  bool constant(tool::chars name, tool::value& out);
  // The style set of the name: none for "none", else the document bag's, else the master bag's
  // (style_sets.cpp).
  html::style_bag* style_set_by_name(tool::chars name);
  // Adds a popup the document keeps outside its tree: the view's transient child views close, the
  // popup joins `popups` at index -2, and one without a live parent gets the document as parent
  // and owner.
  void add_popup(html::view* v, html::element* popup);
  // A tooltip for the anchor (document_tooltips.cpp): kind 0 the element whose id is the text, 1
  // the text, 2 the text as markup, 3 the anchor's own text; kinds 1-3 are new POPUP elements
  // kept in `popups` and in `tooltips`. Null for another kind or no element.
  html::element* make_tooltip(html::view* v, tool::wchars text, int kind, html::element* anchor);
  // Unbinds and drops the tooltips make_tooltip made (their owner's tooltip was hidden).
  void drop_tooltips(html::view* v);
  // Registers a running (element, conduit) pair unless the same pair is there; whether it did.
  bool add_conduit_binding(html::element* e, tool::eval::conduit* c);
  // Removes the last equal pair.
  void remove_conduit_binding(html::element* e, tool::eval::conduit* c);
  size_t conduit_binding_count() const { return conduit_bindings.size(); }
  // The conduit equal to c held once in the document's pool (c itself when new).
  tool::eval::conduit* intern_conduit(tool::eval::conduit* c);
  size_t conduit_pool_size() const;
  // The function value equal to f held once in the document's pool (f itself when new).
  tool::function_value* intern_function(tool::function_value* f);
  // A request the view counted as pending on a document settled: its entry leaves the view's
  // list and that document's pending_requests goes down (unset reads 0); the last one tells the
  // loaded document complete. False when the view did not count the request.
  static bool settle_request(html::view* v, html::request* rq);
  // Stores a decoded image under its own URL and tells the elements, as an arrival does
  // (document_images.cpp); the record's state is left as it is.
  void set_image(html::view* v, gool::image* img);
  // The image stored for the URL, or null; no reference is added.
  gool::image* image_of(tool::chars url);
  // Empties the image records, the image maps and the cursors (the document leaves its view).
  void drop_image_tables();
  // Whether the BODY child holds more than large_content_children children.
  static constexpr int large_content_children = 64;
  bool large_content();
  // The provider asked for media variables before the view's: a behaviour of the host element
  // (the frame). It answers only while the host lives and still carries it; the document holds no
  // count of either, since the host holds the document.
  void set_media_vars_provider(html::media_vars_provider* p, html::element* host);
  html::media_vars_provider* media_vars_provider_of() const;

  // ---- Fields
  tool::url url_;
  tool::url base_url_;
  element_list popups;
  element_list tooltips;  // the popups make_tooltip made, until their owner's tooltip hides
  tool::weak_handle<html::view> view_;
  const constant_table* constants = nullptr;  // not owned
  bool is_copy = false;
  tool::hash_table<tool::string, tool::wstring> entities{32};
  tool::hash_table<tool::wstring, tool::weak_handle<html::element>> ids{32};
  int32_t sheet_counter = 64;
  // Interning pools of the document's names, and its style bag (every sheet's rules).
  tool::pool<tool::string> names{36};
  tool::pool<tool::wstring, tool::ustring_ignore_case<tool::wstring>> names_nocase{36};
  tool::pool<tool::wstring> wnames{36};
  // Function values of style values, each held once (equal name and arguments share one record).
  tool::handle_pool<tool::function_value> functions{32};
  tool::handle<html::doc_style_bag> styles;
  struct conduit_binding {
    html::element* element;
    tool::eval::conduit* program;
  };
  tool::array<conduit_binding> conduit_bindings;
  struct conduit_pool;
  std::unique_ptr<conduit_pool> conduits;
  int32_t load_state = 255;
  // Image records by absolute URL, the image maps style sheets define, by name, and the cursors
  // loaded by URL (null for one that failed, so it is asked for once).
  tool::dictionary<tool::string, tool::handle<html::image_rec>, 11> images;
  tool::hash_table<tool::wstring, tool::handle<gool::image>> image_maps{32};  // html::image_map each
  tool::hash_table<tool::string, tool::handle<gool::cursor>> cursors{32};
  uint64_t script_namespace = 0;
  // The parser met script elements (they are run once the document has loaded); some style of
  // the document names a script class or aspects (the loaded pass binds them); set to 1 once
  // the document's scripts ran.
  uint8_t scripts = 0;
  uint8_t binding = 0;
  int32_t ready_state = 0;
  // The layout has reported that elements nested too deep are not laid out.
  bool deep_layout_reported = false;
  // Made by the first table grid that takes slots; shared by every grid of the document.
  tool::handle<table_slot_pool> table_slots;
  // Loading: the request that brought the document, its debug byte, the style sheets and the
  // resources still pending (INT32_MIN and INT32_MIN + 1 read as unset), whether its load
  // finished, and whether it is being reloaded.
  tool::handle<html::request> load_request;
  uint8_t debug = 0;
  int32_t pending_sheets = INT32_MIN;
  int32_t pending_requests = INT32_MIN;
  bool loaded = false;
  bool reloading = false;
  html::media_vars_provider* media_vars = nullptr;
  tool::weak_handle<html::element> media_vars_host;
  // Switches of a document a host element nests as content: its own STYLE and LINK sheets are
  // fetched and applied (the second switch, kept beside it, is on with it in a new document);
  // standalone (built to hold content, not shown as a page of its own); loaded into its host.
  bool own_sheets = true;
  bool own_sheets_extra = true;
  bool standalone = false;
  bool loaded_into_host = false;

 protected:
  // A document of a derived kind (its class object answers for the kind).
  document(tool::chars url_text, uint32_t tag, const document_class& cls);
};

}  // namespace html
