// The clipboard data model: kind names, the byte forms of items (computed once: items do not
// change after they are made) and the one-item-per-kind list.
#include "html/view/clipboard_data.h"

#include "tool/utf8.h"

namespace html::clipboard {

namespace {

tool::bytes bytes_of(const tool::string& s) {
  return tool::bytes(reinterpret_cast<const tool::byte*>(s.c_str()), s.length());
}

}  // namespace

tool::chars item::name() const {
  switch (kind) {
    case cf_text: return "text";
    case cf_html: return "html";
    case cf_link: return "link";
    case cf_json: return "json";
    case cf_file: return "file";
    case cf_picture: return "picture";
    default: return "";
  }
}

tool::bytes text_item::bytes() const {
  if (utf8.is_empty()) utf8 = tool::to_utf8(text.view());
  return bytes_of(utf8);
}

tool::bytes link_item::bytes() const {
  if (utf8.is_empty()) {
    tool::string out = tool::to_utf8(url.view());
    out += '\0';
    out += tool::to_utf8(caption.view());
    utf8 = out;
  }
  return bytes_of(utf8);
}

tool::bytes json_item::bytes() const { return bytes_of(text); }

tool::bytes file_item::bytes() const {
  if (utf8.is_empty() && !files.is_empty()) {
    tool::string out;
    for (size_t i = 0; i < files.size(); ++i) {
      if (i) out += '\0';
      out += tool::to_utf8(files[i].view());
    }
    utf8 = out;
  }
  return bytes_of(utf8);
}

void data::set_item(html::clipboard::item* it) {
  if (!it) return;
  for (tool::handle<item>& existing : items)
    if (existing->kind == it->kind) {
      existing = it;
      return;
    }
  items.push(tool::handle<item>(it));
}

html::clipboard::item* data::get_item(uint32_t kind) const {
  for (const tool::handle<item>& it : items)
    if (it->kind == kind) return it.ptr();
  return nullptr;
}

}  // namespace html::clipboard
