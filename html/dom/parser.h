// html::parser: builds a document tree from markup tokens with the engine's nesting rules:
// paragraphs, list items, cells and rows close each other, table parts are made when a cell or
// row needs them, inline elements closed early by an outer end tag are reopened, stray text
// leaves tables, includes splice other files into the input, META elements choose the charset
// and style sheets are counted in document order. Repairs are reported on the debug output.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "html/dom/attribute_list.h"
#include "html/dom/bookmark.h"
#include "html/dom/dom_types.h"
#include "html/dom/markup_scanner.h"
#include "html/dom/tags.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/string.h"

namespace html {

class istream;

// What a whole-document parse answers: whether the markup had a root element of its own
// ("html", or "svg" in an SVG document), and the nodes it made (the document itself when rooted,
// else the document's top-level nodes).
struct parse_result {
  bool rooted = false;
  node_list nodes;
};

// Parses the whole input into the document. Either mark out-parameter may be null; both are
// filled only when both are given.
parse_result parse_html(html::view* v, html::istream& in, html::document* d, html::bookmark* start_mark,
                        html::bookmark* end_mark);

// True when the text is an SVG document: its first tag is "svg", or its DOCTYPE names svg. The
// stream is rewound afterwards.
bool is_svg(html::istream& in);

// The order-key prefix of the style sheet counted as `counter` (the document's counter starts at
// 64): "A" ... "x", then "yA" ... "yx", "yyA" ... — increasing, none a prefix of another.
tool::string sheet_prefix(int32_t counter);

class parser {
 public:
  // Items of the tag reader.
  enum item_kind { item_start = 0, item_end = 1, item_text = 2, item_comment = 3, item_none = -1 };

  // Turns scanner tokens into start, end, text and comment items.
  class tag_reader {
   public:
    tag_reader(html::istream& in, html::document* d);
    // The next item, item_none at the end.
    int next_item();

    markup_scanner scanner;
    html::istream& input;
    html::attribute_list attributes;
    int32_t tag = -1;
    bool self_closed = false;
    tool::wchars text;
    tool::wstring end_tag;
    int32_t start_line = 0;

   private:
    enum resume_point { resume_token, resume_after_start, resume_raw_end, resume_end_now };
    int read_start_tag();
    void add_attribute();

    int resume = resume_token;
    tool::wstring class_value;
    bool has_class = false;
    bool class_pending = false;  // class_value differs from the stored value
  };

  static constexpr int32_t append_mode = int32_t(0x80000000u);
  static constexpr size_t max_reopen = 16;
  // The most style sheets a document counts (their prefixes reach 1024 characters).
  static constexpr int32_t max_sheets = 56 * 1024;
  static constexpr size_t fixed_count = size_t(tag::fixed_count);

  parser(html::view* v, html::istream& in, html::document* d, html::element* root);

  // The main loop over the reader's items (from `first` when the caller read one already).
  void run(int first = item_none);

  // Takes the attributes out of `attrs` for the new element.
  void start_element(int32_t t, html::attribute_list& attrs, bool self_closed, bool start_mark,
                     bool end_mark);
  void end_element(int32_t t, bool start_mark, bool end_mark);
  void add_text(tool::wchars text, int32_t s, int32_t e);
  void add_comment(tool::wchars text);
  bool close_before(int32_t t);
  bool close_in_scope(int32_t t, std::initializer_list<int32_t> stop, std::initializer_list<int32_t> close);
  bool apply_meta(html::element* e);
  void include(const html::attribute_list& attrs, bool self_closed);
  bool include_media_ok(tool::wchars media);

  tool::handle<html::document> document;
  tool::handle<html::element> root;
  html::view* view;
  html::istream& input;
  tag_reader reader;
  int32_t insert_index = append_mode;
  int32_t start_line = 0;
  html::bookmark start_mark;
  html::bookmark end_mark;
  element_list reopen;

 private:
  // The open elements below root, outermost first; current is the last (root when empty).
  struct open_entry {
    html::element* e;
    int32_t tag;
    int32_t type;
    int32_t outside_table;  // depth of the nearest ancestor that is no table part (-1: root)
  };

  html::element* current() const;
  int32_t current_type() const;
  // Adds a child to current (at insert_index when current is root and an index is set).
  void place(html::node* n);
  // Makes a new child of current the current element.
  void open(html::element* e);
  // Closes every open element from current up to and including the one at depth.
  void close_to(size_t depth, bool collect_reopen);
  // Depth of the nearest open element with the tag, -1 when none.
  int32_t nearest(int32_t t) const;
  bool paragraph_rule(int32_t t);
  void reopen_inline();
  void report_not_allowed(int32_t t);
  void finish_element(html::element* e, int32_t t);
  html::element* make_child(int32_t t);

  std::vector<open_entry> open_;
  // Per tag, the depths of its open elements: the fixed tags by id, tags added later in a map (ids
  // grow with every new name the process meets).
  std::vector<int32_t>& depths_of(int32_t t);
  std::vector<std::vector<int32_t>> by_tag_ = std::vector<std::vector<int32_t>>(fixed_count);
  std::unordered_map<int32_t, std::vector<int32_t>> by_later_tag_;
  std::vector<int32_t> blockers_;             // depths of elements that end the paragraph rule's walk
};

}  // namespace html
