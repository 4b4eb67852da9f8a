// html::clipboard::data: what the engine exchanges with other programs (clipboard, drag and drop)
// as an ordered list of typed items, at most one of each kind. Items do not change after they are
// made, so the byte forms of text, link and file items are computed on first request and kept.
#pragma once

#include <cstdint>

#include "gool/image.h"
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
  // The item as bytes, valid while the item lives; empty for kinds without a byte form.
  virtual tool::bytes bytes() const { return {}; }
  // The kind's name: "text", "html", "link", "json", "file", "picture".
  virtual tool::chars name() const;
  uint32_t kind;
};

class text_item : public item {
 public:
  explicit text_item(tool::wchars t) : item(cf_text), text(t) {}
  static text_item* construct(tool::wchars t) { return new text_item(t); }
  // The UTF-8 form of the text, without a byte-order signature.
  tool::bytes bytes() const override;
  tool::wstring text;

 private:
  mutable tool::string utf8;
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
  // The URL, one NUL byte, the caption, each in UTF-8.
  tool::bytes bytes() const override;
  tool::wstring caption;
  tool::wstring url;

 private:
  mutable tool::string utf8;
};

class json_item : public item {
 public:
  explicit json_item(tool::chars json) : item(cf_json), text(json) {}
  tool::bytes bytes() const override;
  tool::string text;  // the JSON bytes
};

class file_item : public item {
 public:
  // Takes the list over: the caller's array is left empty.
  explicit file_item(tool::array<tool::wstring>& list) : item(cf_file) { files.swap(list); }
  explicit file_item(tool::array<tool::wstring>&& list) : item(cf_file) { files.swap(list); }
  // Each entry in UTF-8, one NUL byte between entries (none after the last).
  tool::bytes bytes() const override;
  tool::array<tool::wstring> files;  // paths or "file://" URLs

 private:
  mutable tool::string utf8;
};

class image_item : public item {
 public:
  explicit image_item(gool::image* picture) : item(cf_picture), image(picture) {}
  tool::handle<gool::image> image;
};

class data : public tool::resource {
 public:
  // Replaces the item of the same kind in its place, else appends.
  void set_item(html::clipboard::item* it);
  // The first item, or null for an empty list.
  html::clipboard::item* first_item() const { return items.is_empty() ? nullptr : items[0].ptr(); }
  // The first item of a kind, or null.
  html::clipboard::item* get_item(uint32_t kind) const;
  text_item* get_text_item() const { return static_cast<text_item*>(get_item(cf_text)); }
  html_item* get_html_item() const { return static_cast<html_item*>(get_item(cf_html)); }
  link_item* get_link_item() const { return static_cast<link_item*>(get_item(cf_link)); }
  json_item* get_json_item() const { return static_cast<json_item*>(get_item(cf_json)); }
  file_item* get_file_item() const { return static_cast<file_item*>(get_item(cf_file)); }
  image_item* get_image_item() const { return static_cast<image_item*>(get_item(cf_picture)); }

  // Writes every item to the system clipboard in list order; true when one was written. The platform layer defines it
  // (mswin/clipboard_write.cpp).
  bool put() const;

  tool::array<tool::handle<html::clipboard::item>> items;
};

}  // namespace html::clipboard
