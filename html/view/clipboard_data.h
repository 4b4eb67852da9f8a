// html::clipboard::data: what the engine exchanges with other programs (clipboard, drag and drop)
// as an ordered list of typed items, at most one of each kind. This is the part exchange events
// read: the item kinds, their values and the first item.
#pragma once

#include <cstdint>

#include "tool/array.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/string.h"

namespace html::clipboard {

// The kinds, one bit each; a set of wanted kinds is their OR.
enum clipboard_format : uint32_t {
  cf_text = 1,
  cf_html = 2,
  cf_link = 4,
  cf_json = 8,
  cf_file = 16,
  cf_picture = 32,
};

class item : public tool::resource {
 public:
  explicit item(uint32_t k) : kind(k) {}
  // The kind's name: "text", "html", "link", "json", "file", "picture".
  virtual tool::chars name() const;
  uint32_t kind;
};

class text_item : public item {
 public:
  explicit text_item(tool::wchars t) : item(cf_text), text(t) {}
  tool::wstring text;
};

class html_item : public item {
 public:
  html_item() : item(cf_html) {}
  tool::string html;  // "<html>" + the fragment with its markers + "</html>"
  tool::string url;
  tool::string title;
  tool::string generator;
};

class link_item : public item {
 public:
  link_item(tool::wchars caption_, tool::wchars url_) : item(cf_link), caption(caption_), url(url_) {}
  tool::wstring caption;
  tool::wstring url;
};

class json_item : public item {
 public:
  explicit json_item(tool::chars json) : item(cf_json), text(json) {}
  tool::string text;
};

class file_item : public item {
 public:
  explicit file_item(tool::array<tool::wstring> list) : item(cf_file), files(std::move(list)) {}
  tool::array<tool::wstring> files;  // paths or "file://" URLs
};

class data : public tool::resource {
 public:
  // Replaces the item of the same kind in its place, else appends.
  void set_item(html::clipboard::item* it);
  // The first item, or null for an empty list.
  html::clipboard::item* first_item() const { return items.is_empty() ? nullptr : items[0].ptr(); }
  tool::array<tool::handle<html::clipboard::item>> items;
};

}  // namespace html::clipboard
