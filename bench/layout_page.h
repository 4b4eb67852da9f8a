// Generated pages for the layout benchmark, in CSS that both engines read. The block page: sections
// of nested divs and lists with margins (some negative), paddings, borders, pixel and percentage
// widths, fixed heights, floats followed by clearing blocks, relative shifts and absolutely
// positioned boxes, and no text, so that it measures the block flow alone. The text page:
// paragraphs of words of mixed lengths with inline spans and links, all in one font. The table
// page: one table of text cells with colspans and percent widths. A fixed seed makes the same
// pages on every run.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace layout_page {

// The page's style sheet: one class per property group, so each element mixes a few.
inline const char* sheet() {
  return R"(html, body { margin: 0; padding: 0 }
section { display: block; position: relative; margin: 10px 6px; padding: 4px; border: 2px solid #777 }
ul { margin: 6px 0; padding: 0 0 0 20px; list-style-type: none }
li { display: block; margin: 2px 0; padding: 1px 3px; border: 1px solid #ccc }
.m1 { margin: 4px 8px }
.m2 { margin: -6px 0 10px 3px }
.m3 { margin-top: -3px; margin-bottom: 12px }
.p1 { padding: 3px }
.p2 { padding: 2px 10px 6px }
.b1 { border: 1px solid #888 }
.b2 { border: 3px solid #444; border-left-width: 6px }
.w1 { width: 60% }
.w2 { width: 240px }
.w3 { width: 45% }
.h1 { height: 20px }
.h2 { height: 48px }
.fl { float: left; width: 30%; height: 30px }
.fr { float: right; width: 90px; height: 40px }
.cl { clear: both }
.rel { position: relative; left: 5px; top: -3px }
.abs { position: absolute; left: 10px; top: 4px; width: 50px; height: 20px }
)";
}

class generator {
 public:
  explicit generator(uint32_t seed = 20261217) : rng_(seed) {}

  // A page of about `elements` elements (html, head, style and body included).
  std::string page(int elements) {
    target_ = elements;
    made_ = 4;
    out_ = "<html><head><style>";
    out_ += sheet();
    out_ += "</style></head><body>";
    while (made_ < target_) section();
    out_ += "</body></html>";
    return out_;
  }

  int elements() const { return made_; }

 private:
  unsigned pick(unsigned n) { return unsigned(rng_() % n); }
  bool full() const { return made_ >= target_; }

  void open(const char* tag, const std::string& classes) {
    ++made_;
    out_ += '<';
    out_ += tag;
    if (!classes.empty()) out_ += " class=\"" + classes + '"';
    out_ += '>';
  }
  void close(const char* tag) {
    out_ += "</";
    out_ += tag;
    out_ += '>';
  }

  // A few box classes: margins, paddings, borders, a width and a height, each by chance.
  std::string box_classes(bool sized) {
    static const char* margins[] = {"", "", "m1", "m2", "m3"};
    static const char* paddings[] = {"", "", "p1", "p2"};
    static const char* borders[] = {"", "", "b1", "b2"};
    static const char* widths[] = {"", "", "", "w1", "w2", "w3"};
    static const char* heights[] = {"", "h1", "h2"};
    std::string c;
    auto add = [&](const char* name) {
      if (!*name) return;
      if (!c.empty()) c += ' ';
      c += name;
    };
    add(margins[pick(5)]);
    add(paddings[pick(4)]);
    add(borders[pick(4)]);
    add(widths[pick(6)]);
    if (sized) add(heights[1 + pick(2)]);
    if (pick(12) == 0) add("rel");
    return c;
  }

  void section() {
    open("section", pick(3) == 0 ? "w1" : "");
    for (int i = 0, n = 3 + int(pick(5)); i < n && !full(); ++i) block(0);
    close("section");
  }

  // One item of a block's content at `depth`: a nested div, a list, a float group or a positioned box.
  void block(int depth) {
    unsigned kind = depth >= 5 ? 5 : pick(8);
    switch (kind) {
      case 0:
      case 1:
      case 2: {  // a div with children
        open("div", box_classes(false));
        for (int i = 0, n = 1 + int(pick(4)); i < n && !full(); ++i) block(depth + 1);
        close("div");
        break;
      }
      case 3: {  // a list
        open("ul", pick(2) ? "m3" : "");
        for (int i = 0, n = 2 + int(pick(5)); i < n && !full(); ++i) {
          open("li", pick(3) == 0 ? "h1" : "");
          if (pick(2)) block(depth + 1);
          close("li");
        }
        close("ul");
        break;
      }
      case 4: {  // floats, then a block that clears them
        for (int i = 0, n = 1 + int(pick(3)); i < n && !full(); ++i) {
          open("div", pick(2) ? "fl" : "fr");
          close("div");
        }
        open("div", "cl " + box_classes(true));
        close("div");
        break;
      }
      case 5:
      case 6: {  // a sized leaf
        open("div", box_classes(true));
        close("div");
        break;
      }
      default: {  // an absolutely positioned box in the section
        open("div", "abs");
        close("div");
        break;
      }
    }
  }

  std::mt19937 rng_;
  std::string out_;
  int target_ = 0;
  int made_ = 0;
};

// ---- Text

// The text page's style sheet: one font for everything, so that both engines measure the same
// glyphs; spans and links change colours only.
inline const char* text_sheet() {
  return R"(html, body { margin: 0; padding: 0 }
body { font-family: DejaVu Sans; font-size: 16px }
section { display: block; margin: 10px 6px; padding: 4px }
p { display: block; margin: 6px 0 }
.hi { color: #a00 }
.bg { background-color: #eee }
a { color: #00c }
)";
}

class text_generator {
 public:
  explicit text_generator(uint32_t seed = 20261218) : rng_(seed) {}

  // A page of `paragraphs` paragraphs of 20 to 120 words, ten to a section.
  std::string page(int paragraphs) {
    words_ = 0;
    out_ = "<html><head><style>";
    out_ += text_sheet();
    out_ += "</style></head><body>";
    for (int i = 0; i < paragraphs; ++i) {
      if (i % 10 == 0) out_ += i ? "</section><section>" : "<section>";
      paragraph();
    }
    out_ += "</section></body></html>";
    return out_;
  }

  int words() const { return words_; }

 private:
  unsigned pick(unsigned n) { return unsigned(rng_() % n); }

  // Most words are short, a few long: 1 to 12 letters.
  void word() {
    static const unsigned lengths[] = {1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 12};
    unsigned n = lengths[pick(sizeof lengths / sizeof *lengths)];
    for (unsigned i = 0; i < n; ++i) out_ += char('a' + pick(26));
    ++words_;
  }
  // A few words, separated by single spaces.
  void words(unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      if (i) out_ += ' ';
      word();
    }
  }

  void paragraph() {
    out_ += "<p>";
    for (unsigned at = 0, n = 20 + pick(101); at < n;) {
      unsigned k = 1 + pick(4);
      if (at) out_ += ' ';
      switch (pick(12)) {
        case 0:
          out_ += pick(2) ? "<span class=hi>" : "<span class=bg>";
          words(k);
          out_ += "</span>";
          break;
        case 1:
          out_ += "<a href=\"#w\">";
          words(k);
          out_ += "</a>";
          break;
        default:
          words(k);
          break;
      }
      at += k;
    }
    out_ += "</p>";
  }

  std::mt19937 rng_;
  std::string out_;
  int words_ = 0;
};

// ---- Tables

// A table of `rows` rows by 8 columns of text cells in the text page's font: percent widths on
// the first row, a colspan-2 cell every fifth row and a colspan-3 cell every seventh.
inline std::string table_page(int rows) {
  std::string out = "<html><head><style>html, body { margin: 0; padding: 0 } "
                    "body { font: 16px sans-serif } table { border-spacing: 2px } "
                    "td { padding: 1px }</style></head><body><table><tbody>";
  std::mt19937 rng(4242);
  const char* words[] = {"cell", "value", "a", "longer words here", "42", "total", "item name", "-"};
  for (int r = 0; r < rows; ++r) {
    out += "<tr>";
    for (int c = 0; c < 8;) {
      int span = (r % 5 == 1 && c == 2) ? 2 : (r % 7 == 3 && c == 4) ? 3 : 1;
      out += "<td";
      if (span > 1) out += " colspan=" + std::to_string(span);
      if (r == 0 && c % 2 == 0) out += " style=\"width: " + std::to_string(8 + c) + "%\"";
      out += ">";
      out += words[rng() % 8];
      out += "</td>";
      c += span;
    }
    out += "</tr>";
  }
  return out + "</tbody></table></body></html>";
}

}  // namespace layout_page
