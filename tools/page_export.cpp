// A loaded document as plain files: the sheet reference rewriter, the store of copies and the
// page writer. The writer walks with a stack of its own, so a tree of any depth is written.
#include "tools/page_export.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/ostream.h"
#include "html/dom/serializer.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "tool/async/internet.h"

namespace page_export {

namespace {

// ---- Sheet text

bool starts_with_nocase(const std::string& text, size_t at, const char* word) {
  for (size_t k = 0; word[k]; ++k)
    if (at + k >= text.size() || std::tolower(static_cast<unsigned char>(text[at + k])) != word[k]) return false;
  return true;
}

bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || (c & 0x80); }

size_t skip_blanks(const std::string& text, size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// A quoted string from its opening quote: the index after its closing quote (or the end) and its
// value with backslash escapes of single characters taken.
size_t read_string(const std::string& text, size_t at, std::string& value) {
  const char quote = text[at++];
  value.clear();
  while (at < text.size() && text[at] != quote) {
    if (text[at] == '\\' && at + 1 < text.size()) ++at;
    value += text[at++];
  }
  return at < text.size() ? at + 1 : at;
}

// A url(...) token from its "url(": the index after its ")" and its reference; npos when the
// token is not closed.
size_t read_url(const std::string& text, size_t at, std::string& ref) {
  size_t i = skip_blanks(text, at + 4);
  if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
    i = skip_blanks(text, read_string(text, i, ref));
    return i < text.size() && text[i] == ')' ? i + 1 : std::string::npos;
  }
  size_t close = text.find(')', i);
  if (close == std::string::npos) return close;
  ref = text.substr(i, close - i);
  while (!ref.empty() && std::isspace(static_cast<unsigned char>(ref.back()))) ref.pop_back();
  return close + 1;
}

// References that stay as written: none, in-document fragments and inline data.
bool stays(const std::string& ref) { return ref.empty() || ref[0] == '#' || starts_with_nocase(ref, 0, "data:"); }

// Keeps what is safe in a file name of every system; the rest becomes '_'.
std::string safe_name(const std::string& name) {
  std::string out;
  for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' ? c : '_';
  while (!out.empty() && out[0] == '.') out.erase(0, 1);  // no hidden files, no ".."
  if (out.size() > 60) out.erase(0, out.size() - 60);
  return out.empty() ? "file" : out;
}

}  // namespace

std::string rewrite_css(const std::string& text, const std::function<std::string(const std::string&, bool)>& replace) {
  std::string out;
  out.reserve(text.size());
  bool import_next = false;  // an @import whose target is the url() that follows
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      end = end == std::string::npos ? text.size() : end + 2;
      out.append(text, i, end - i);
      i = end;
    } else if (c == '"' || c == '\'') {
      std::string value;
      size_t end = read_string(text, i, value);
      std::string replaced = import_next && !stays(value) ? replace(value, true) : std::string();
      out += replaced.empty() ? text.substr(i, end - i) : "\"" + replaced + "\"";
      import_next = false;
      i = end;
    } else if ((c == 'u' || c == 'U') && starts_with_nocase(text, i, "url(") && (i == 0 || !ident_char(text[i - 1]))) {
      std::string ref;
      size_t end = read_url(text, i, ref);
      if (end == std::string::npos) {
        out.append(text, i, std::string::npos);
        break;
      }
      std::string replaced = stays(ref) ? std::string() : replace(ref, import_next);
      out += replaced.empty() ? text.substr(i, end - i) : "url(\"" + replaced + "\")";
      import_next = false;
      i = end;
    } else if (c == '@' && starts_with_nocase(text, i, "@import") && (i + 7 >= text.size() || !ident_char(text[i + 7]))) {
      out += "@import";
      import_next = true;
      i += 7;
    } else {
      if (c == ';' || c == '{' || c == '}') import_next = false;
      out += c;
      ++i;
    }
  }
  return out;
}

// ---- The store of copies

std::string resource_store::unique_name(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  std::string last = safe_name(path.substr(path.rfind('/') + 1));
  const size_t dot = last.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? last : last.substr(0, dot);
  const std::string extension = dot == std::string::npos || dot == 0 ? "" : last.substr(dot);
  std::string name = stem + extension;
  for (int n = 2; taken_.count(name); ++n) name = stem + "-" + std::to_string(n) + extension;
  taken_[name] = true;
  return name;
}

std::string resource_store::copy(const std::string& url, bool as_sheet) {
  if (stays(url)) return {};
  const size_t hash = url.find('#');
  const std::string fragment = hash == std::string::npos ? "" : url.substr(hash);
  const std::string key = url.substr(0, hash);
  if (auto known = names_.find(key); known != names_.end()) return known->second.empty() ? "" : known->second + fragment;
  // Named before the content is read, so that a sheet importing itself ends there.
  const std::string name = unique_name(key);
  names_[key] = name;
  std::string bytes;
  if (!fetch_(key, bytes)) {
    failures_ += key + "\n";
    names_[key].clear();
    return {};
  }
  if (as_sheet) bytes = sheet_text(bytes, key, "");
  std::error_code ignored;
  std::filesystem::create_directories(folder_ + "/res", ignored);
  std::ofstream f(folder_ + "/res/" + name, std::ios::binary);
  if (!f.write(bytes.data(), std::streamsize(bytes.size()))) {
    failures_ += key + "\n";
    names_[key].clear();
    return {};
  }
  return name + fragment;
}

std::string resource_store::file(const std::string& url) { return copy(url, false); }
std::string resource_store::sheet(const std::string& url) { return copy(url, true); }

std::string resource_store::sheet_text(const std::string& text, const std::string& base, const std::string& prefix) {
  return rewrite_css(text, [&](const std::string& ref, bool import) {
    tool::string absolute = html::combine_url(tool::chars(base.data(), base.size()), tool::chars(ref.data(), ref.size()));
    std::string name = import ? sheet(absolute.c_str()) : file(absolute.c_str());
    return name.empty() ? name : prefix + name;
  });
}

// ---- The page

namespace {

using namespace html::attribute_names;

std::string utf8(tool::wchars text) {
  html::ostream_8 out;
  out.write(text);
  return std::string(reinterpret_cast<const char*>(out.data.head()), out.data.size());
}

bool is_sheet_link(html::element* e) {
  if (e->tag_id() != html::tag::t_link) return false;
  std::string rel = utf8(e->attributes.get(a_rel).view());
  for (char& c : rel) c = char(std::tolower(static_cast<unsigned char>(c)));
  return rel.find("stylesheet") != std::string::npos;
}

class page_writer {
 public:
  explicit page_writer(resource_store& store) : store_(store) {}

  std::string run(html::element* root) {
    out_.write_ascii("<!DOCTYPE html>\n");
    bool has_head = false;
    for (int i = 0; i < root->child_count(); ++i)
      if (html::node* c = root->child(i); c && c->is_element() && static_cast<html::element*>(c)->tag_id() == html::tag::t_head)
        has_head = true;
    charset_after_ = has_head ? nullptr : root;
    enter(root);
    while (!stack_.empty()) {
      frame& f = stack_.back();
      if (f.next >= f.e->child_count()) {
        leave();
        continue;
      }
      html::node* c = f.e->child(f.next++);
      if (!c) continue;
      if (c->is_element())
        enter(static_cast<html::element*>(c));
      else if (c->is_comment())
        html::write_comment(c->chars(), out_);
      else if (c->is_text() && !static_cast<html::text*>(c)->untouched_placeholder())
        f.raw ? out_.write(c->chars()) : out_.write_escaped(c->chars());
    }
    return std::string(reinterpret_cast<const char*>(out_.data.head()), out_.data.size());
  }

 private:
  struct frame {
    html::element* e;
    int next;
    bool tags;
    bool raw;
  };

  void enter(html::element* e) {
    const int32_t id = e->tag_id();
    if (id == html::tag::t_script) return;  // its work is in the tree already
    const tool::string name = html::tag::name_of(id);
    bool tags = !(e->state & html::state_synthetic) && !(e->flags & html::flag_generated) &&
                html::is_writable_tag_name(name.view());
    if (tags) start_tag(e, name);
    if (tags && html::tag::parse_flags_of(id) == html::tag::parse_empty) return;
    if (id == html::tag::t_style) {
      write_style(e);
      if (tags) html::emit_end_tag(e, out_);
      return;
    }
    if (e == charset_after_ || id == html::tag::t_head) out_.write_ascii("<meta charset=\"utf-8\">");
    stack_.push_back({e, 0, tags, html::tag::parse_flags_of(id) == html::tag::parse_raw_text});
  }

  void leave() {
    frame f = stack_.back();
    stack_.pop_back();
    if (f.tags) html::emit_end_tag(f.e, out_);
  }

  void start_tag(html::element* e, const tool::string& name) {
    out_.write_ascii("<");
    out_.write(tool::wstring(name.view()).view());
    const std::string base = e->base_url().c_str();
    for (size_t i = 0; i < e->attributes.size(); ++i) {
      const html::attribute_entry& a = e->attributes.item(ptrdiff_t(i));
      const tool::string attribute = html::attribute_id_to_name(int32_t(a.name));
      if (!html::is_writable_attribute_name(attribute.view())) continue;
      std::string value = utf8(a.value.view());
      if (a.name == a_style) {
        value = store_.sheet_text(value, base, "res/");
      } else if ((a.name == a_src && e->tag_id() == html::tag::t_img) || (a.name == a_href && is_sheet_link(e))) {
        tool::string absolute = html::combine_url(tool::chars(base.data(), base.size()), tool::chars(value.data(), value.size()));
        std::string copy = a.name == a_src ? store_.file(absolute.c_str()) : store_.sheet(absolute.c_str());
        if (!copy.empty()) value = "res/" + copy;
      }
      out_.write_ascii(" ");
      out_.write(tool::wstring(attribute.view()).view());
      if (value.empty()) continue;
      out_.write_ascii("=\"");
      out_.write_escaped(tool::wstring(tool::chars(value.data(), value.size())).view());
      out_.write_ascii("\"");
    }
    out_.write_ascii(">");
  }

  // A STYLE element's text with its references rewritten; "</" written as the escape "<\/", which
  // means the same to a sheet and cannot end the element.
  void write_style(html::element* e) {
    std::string text;
    for (int i = 0; i < e->child_count(); ++i)
      if (html::node* c = e->child(i); c && c->is_text()) text += utf8(c->chars());
    text = store_.sheet_text(text, e->base_url().c_str(), "res/");
    for (size_t at = 0; (at = text.find("</", at)) != std::string::npos; at += 3) text.replace(at, 2, "<\\/");
    out_.write(tool::wstring(tool::chars(text.data(), text.size())).view());
  }

  resource_store& store_;
  html::ostream_8 out_;
  std::vector<frame> stack_;
  html::element* charset_after_ = nullptr;
};

}  // namespace

std::string page_markup(html::element* root, resource_store& store) {
  if (!root) return {};
  return page_writer(store).run(root);
}

bool write_page(html::element* root, resource_store& store, const std::string& folder, std::string& error) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  const std::string markup = page_markup(root, store);
  std::ofstream f(folder + "/index.html", std::ios::binary);
  if (!f.write(markup.data(), std::streamsize(markup.size()))) {
    error = "cannot write " + folder + "/index.html";
    return false;
  }
  return true;
}

}  // namespace page_export
