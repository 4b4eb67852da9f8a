// A generated web page for the markup benchmarks: nested sections and divs, tables, lists, links
// and images with several attributes, classes and ids, entities, accented, Cyrillic, CJK and emoji
// text, inline scripts and styles, comments. A fixed seed makes the same page on every run. The
// page is produced as events, so that the same content can be had as markup or as a tree.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace bench_page {

using attrs = std::vector<std::pair<const char*, std::string>>;

// Receives the page in document order; texts are UTF-8, never escaped.
class sink {
 public:
  virtual ~sink() = default;
  virtual void start(const char* tag, const attrs& a, bool empty) = 0;
  virtual void end(const char* tag) = 0;
  virtual void text(const std::string& t) = 0;
  // A character reference: the markup writes "&name;", a tree gets the character.
  virtual void entity(const char* name, const char* utf8) = 0;
  virtual void comment(const std::string& t) = 0;
  // A script or style element with its raw content.
  virtual void raw(const char* tag, const std::string& content) = 0;
};

// The page as markup.
class markup_sink : public sink {
 public:
  std::string out;
  size_t start_tags = 0;

  void start(const char* tag, const attrs& a, bool) override {
    ++start_tags;
    out += '<';
    out += tag;
    for (const auto& [name, value] : a) {
      out += ' ';
      out += name;
      out += "=\"";
      escape(value, true);
      out += '"';
    }
    out += '>';
  }
  void end(const char* tag) override {
    out += "</";
    out += tag;
    out += '>';
  }
  void text(const std::string& t) override { escape(t, false); }
  void entity(const char* name, const char*) override {
    out += '&';
    out += name;
    out += ';';
  }
  void comment(const std::string& t) override { out += "<!--" + t + "-->"; }
  void raw(const char* tag, const std::string& content) override {
    start(tag, {}, false);
    out += content;
    end(tag);
  }

 private:
  void escape(const std::string& t, bool quote) {
    for (char c : t) {
      if (c == '&') out += "&amp;";
      else if (c == '<') out += "&lt;";
      else if (c == '>') out += "&gt;";
      else if (c == '"' && quote) out += "&quot;";
      else out += c;
    }
  }
};

class generator {
 public:
  explicit generator(sink& s, uint32_t seed = 20240917) : s_(s), rng_(seed) {}

  // Writes a whole page of about `bytes` bytes of markup (measured by `size`).
  template <typename Size>
  void page(size_t bytes, Size size) {
    s_.start("html", {{"lang", "en"}}, false);
    s_.start("head", {}, false);
    s_.start("meta", {{"charset", "utf-8"}}, true);
    s_.start("title", {}, false);
    s_.text(words(6));
    s_.end("title");
    s_.raw("style", style_text());
    s_.raw("script", script_text());
    s_.end("head");
    s_.start("body", {{"class", "page"}, {"id", "top"}}, false);
    while (size() < bytes) section();
    s_.end("body");
    s_.end("html");
  }

 private:
  unsigned pick(unsigned n) { return unsigned(rng_() % n); }

  static void put_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | cp >> 6);
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | cp >> 12);
      out += char(0x80 | (cp >> 6 & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | cp >> 18);
      out += char(0x80 | (cp >> 12 & 0x3F));
      out += char(0x80 | (cp >> 6 & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }

  std::string word() {
    static const uint32_t accented[] = {0xE9, 0xE8, 0xFC, 0xF1, 0xE7, 0xE0, 0xF6, 0xE5, 0xDF};
    std::string w;
    unsigned kind = pick(100);
    unsigned len = 2 + pick(8);
    if (kind < 70) {  // Latin, now and then accented
      for (unsigned i = 0; i < len; ++i)
        put_utf8(w, pick(10) == 0 ? accented[pick(9)] : 'a' + pick(26));
    } else if (kind < 85) {  // Cyrillic
      for (unsigned i = 0; i < len; ++i) put_utf8(w, 0x430 + pick(32));
    } else if (kind < 97) {  // CJK
      for (unsigned i = 0; i < len / 2 + 1; ++i) put_utf8(w, 0x4E00 + pick(0x5000));
    } else {  // emoji
      put_utf8(w, 0x1F600 + pick(0x50));
    }
    return w;
  }

  std::string words(unsigned n) {
    std::string t;
    for (unsigned i = 0; i < n; ++i) {
      if (i) t += ' ';
      t += word();
    }
    return t;
  }

  std::string id() { return "n" + std::to_string(next_id_++); }

  std::string classes() {
    static const char* names[] = {"card", "row", "col", "item", "active", "muted", "wide", "lead", "small", "x-large"};
    std::string c = names[pick(10)];
    for (unsigned n = pick(3); n--;) c += std::string(" ") + names[pick(10)];
    return c;
  }

  std::string url() { return "https://example.org/path/" + std::to_string(pick(100000)) + "/page.html?q=" + word() + "&lang=en"; }

  void inline_run() {
    static const char* entities[][2] = {{"amp", "&"}, {"nbsp", "\xC2\xA0"}, {"copy", "\xC2\xA9"}, {"eacute", "\xC3\xA9"},
                                        {"lt", "<"}, {"mdash", "\xE2\x80\x94"}, {"#x4E2D", "\xE4\xB8\xAD"}, {"#8364", "\xE2\x82\xAC"}};
    for (unsigned n = 3 + pick(6); n--;) {
      unsigned k = pick(10);
      if (k < 5) {
        s_.text(words(3 + pick(8)) + " ");
      } else if (k == 5) {
        s_.start("a", {{"href", url()}, {"class", classes()}, {"title", words(2)}, {"target", "_blank"}}, false);
        s_.text(words(1 + pick(3)));
        s_.end("a");
        s_.text(" ");
      } else if (k == 6) {
        const char* tag = pick(2) ? "b" : "em";
        s_.start(tag, {}, false);
        s_.text(words(1 + pick(2)));
        s_.end(tag);
        s_.text(" ");
      } else if (k == 7) {
        const auto& e = entities[pick(8)];
        s_.entity(e[0], e[1]);
        s_.text(" ");
      } else if (k == 8) {
        s_.start("span", {{"class", classes()}, {"data-k", std::to_string(pick(1000))}}, false);
        s_.text(words(2));
        s_.end("span");
      } else {
        s_.start("img", {{"src", "/img/" + std::to_string(pick(5000)) + ".png"}, {"alt", words(2)}, {"width", "120"},
                         {"height", "80"}, {"class", "thumb"}}, true);
      }
    }
  }

  void paragraph() {
    s_.start("p", {{"class", classes()}}, false);
    inline_run();
    s_.end("p");
  }

  void list() {
    const char* tag = pick(2) ? "ul" : "ol";
    s_.start(tag, {{"class", "list " + classes()}}, false);
    for (unsigned n = 3 + pick(6); n--;) {
      s_.start("li", {{"id", id()}}, false);
      if (pick(3) == 0) {
        s_.start("a", {{"href", url()}}, false);
        s_.text(words(2));
        s_.end("a");
      } else {
        inline_run();
      }
      s_.end("li");
    }
    s_.end(tag);
  }

  void table() {
    s_.start("table", {{"class", "grid"}, {"id", id()}, {"border", "0"}}, false);
    unsigned cols = 3 + pick(4);
    s_.start("thead", {}, false);
    s_.start("tr", {}, false);
    for (unsigned c = 0; c < cols; ++c) {
      s_.start("th", {{"scope", "col"}}, false);
      s_.text(words(1));
      s_.end("th");
    }
    s_.end("tr");
    s_.end("thead");
    s_.start("tbody", {}, false);
    for (unsigned r = 2 + pick(8); r--;) {
      s_.start("tr", {{"class", r % 2 ? "odd" : "even"}}, false);
      for (unsigned c = 0; c < cols; ++c) {
        s_.start("td", {{"class", "cell"}}, false);
        s_.text(pick(2) ? std::to_string(pick(100000)) : words(1 + pick(2)));
        s_.end("td");
      }
      s_.end("tr");
    }
    s_.end("tbody");
    s_.end("table");
  }

  std::string style_text() { return ".card > .row { margin: 0 auto; } a[href^=\"https\"] { color: #336; } /* " + word() + " */"; }
  std::string script_text() {
    return "var items = document.querySelectorAll('.item'); if (items.length < 3 && ok) { log(\"" + word() + "\"); }";
  }

  void block(int depth) {
    unsigned k = pick(depth > 3 ? 6 : 8);
    if (k < 2) {
      paragraph();
    } else if (k == 2) {
      list();
    } else if (k == 3) {
      table();
    } else if (k == 4) {
      s_.comment(" " + words(3) + " ");
    } else if (k == 5) {
      if (pick(4) == 0) s_.raw("script", script_text());
      else paragraph();
    } else {
      s_.start("div", {{"class", classes()}, {"id", id()}}, false);
      for (unsigned n = 2 + pick(4); n--;) block(depth + 1);
      s_.end("div");
    }
  }

  void section() {
    s_.start("section", {{"id", id()}, {"class", "section " + classes()}}, false);
    s_.start("h2", {{"class", "title"}}, false);
    s_.text(words(4));
    s_.end("h2");
    for (unsigned n = 3 + pick(5); n--;) block(0);
    s_.end("section");
  }

  sink& s_;
  std::mt19937 rng_;
  unsigned next_id_ = 1;
};

// The page as UTF-8 markup, with the count of its start tags.
inline std::string markup(size_t bytes, size_t* start_tags = nullptr) {
  markup_sink m;
  m.out = "<!DOCTYPE html>\n";
  generator g(m);
  g.page(bytes, [&] { return m.out.size(); });
  if (start_tags) *start_tags = m.start_tags;
  return m.out;
}

}  // namespace bench_page
