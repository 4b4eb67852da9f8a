// Generated pages for the paint benchmark. The boxes page: 5,000 nested blocks with background
// colours, solid and dashed borders (some with a colour per side), rounded corners, margins and
// paddings, no text or images, in CSS that both engines read, so that painting boxes is measured
// alone. The full page: cards of text with shadows, gradients, opacity and filter layers,
// transforms, outlines, list markers, text decorations and images. The tiles pages: 1,000 boxes
// with a line of text each, plain or decorated with a repeated background tile and a text shadow.
// A fixed seed makes the same pages on every run.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace paint_page {

// The boxes page's style sheet: one class per property group, so that each block mixes a few.
inline const char* boxes_sheet() {
  return R"(html, body { margin: 0; padding: 0; background-color: #ffffff }
div { display: block }
.c0 { background-color: #f4e8d0 } .c1 { background-color: #d0e4f4 } .c2 { background-color: #e0f4d0 }
.c3 { background-color: #f4d0dc } .c4 { background-color: #e8e8e8 } .c5 { background-color: #fff8c0 }
.s1 { border: 1px solid #404040 } .s2 { border: 2px solid #2050a0 } .s3 { border: 3px solid #a03020 }
.d2 { border: 2px dashed #606060 } .d3 { border: 3px dashed #208040 }
.sides { border-width: 2px; border-style: solid; border-color: #c02020 #20a020 #2020c0 #c0a020 }
.r4 { border-radius: 4px } .r10 { border-radius: 10px } .r16 { border-radius: 16px 6px }
.m1 { margin: 4px 8px } .m2 { margin: 2px 20px 6px 4px } .m3 { margin: 6px }
.p1 { padding: 3px } .p2 { padding: 6px 12px } .p3 { padding: 2px 4px 8px }
.h1 { height: 10px } .h2 { height: 18px } .h3 { height: 26px }
.w1 { width: 60% } .w2 { width: 420px } .w3 { width: 33% }
)";
}

class boxes_generator {
 public:
  explicit boxes_generator(uint32_t seed = 20261217) : rng_(seed) {}

  // A page of `blocks` div blocks under the body.
  std::string page(int blocks) {
    target_ = blocks;
    made_ = 0;
    out_ = "<html><head><style>";
    out_ += boxes_sheet();
    out_ += "</style></head><body>";
    while (made_ < target_) block(0);
    out_ += "</body></html>";
    return out_;
  }

 private:
  unsigned pick(unsigned n) { return unsigned(rng_() % n); }

  std::string classes(bool leaf) {
    static const char* colours[] = {"c0", "c1", "c2", "c3", "c4", "c5", ""};
    static const char* borders[] = {"s1", "s2", "s3", "d2", "d3", "sides", "", ""};
    static const char* radii[] = {"r4", "r10", "r16", "", ""};
    static const char* margins[] = {"m1", "m2", "m3", ""};
    static const char* paddings[] = {"p1", "p2", "p3", ""};
    static const char* widths[] = {"w1", "w2", "w3", "", "", "", ""};
    static const char* heights[] = {"h1", "h2", "h3"};
    std::string c;
    auto add = [&](const char* name) {
      if (!*name) return;
      if (!c.empty()) c += ' ';
      c += name;
    };
    add(colours[pick(7)]);
    add(borders[pick(8)]);
    add(radii[pick(5)]);
    add(margins[pick(4)]);
    add(paddings[pick(4)]);
    add(widths[pick(7)]);
    if (leaf) add(heights[pick(3)]);
    return c;
  }

  // A block at `depth`: a container of 1 to 4 children down to depth 5, else a sized leaf.
  void block(int depth) {
    ++made_;
    const bool leaf = depth >= 5 || pick(5) < 2;
    out_ += "<div class=\"" + classes(leaf) + "\">";
    if (!leaf)
      for (int i = 0, n = 1 + int(pick(4)); i < n && made_ < target_; ++i) block(depth + 1);
    out_ += "</div>";
  }

  std::mt19937 rng_;
  std::string out_;
  int target_ = 0;
  int made_ = 0;
};

// ---- The full page

inline const char* full_sheet() {
  return R"(html, body { margin: 0; padding: 0; background-color: #fafafa }
body { font-family: DejaVu Sans; font-size: 14px; color: #202020 }
.card { margin: 12px; padding: 10px 14px; border: 1px solid #b0b0c0; border-radius: 10px; overflow: hidden;
        background: linear-gradient(to bottom, #ffffff, #e8eef8); box-shadow: 3px 4px 8px rgba(0,0,0,0.35) }
.card h3 { margin: 0 0 6px; font-size: 16px; color: #203060 }
.card p { margin: 4px 0 }
.glass { opacity: 0.8 }
.blur { filter: blur(1px) }
.tilt { transform: rotate(-2deg) }
.lift { transform: translate(6px, 0) scale(0.98) }
.ring { outline: 2px solid #3070e0; outline-offset: 2px }
.dash { outline: 1px dashed #a04000 }
.badge { display: inline-block; padding: 1px 6px; border-radius: 8px; color: white;
         background: radial-gradient(circle, #f06060, #a02020) }
.u { text-decoration: underline } .w { text-decoration: underline wavy #d02020 }
.s { text-decoration: line-through } .hl { background-color: #fff0a0 }
ul { list-style-type: disc } ol { list-style-type: decimal } ol.r { list-style-type: lower-roman }
img { width: 48px; height: 32px; margin: 2px; border-radius: 4px }
)";
}

class full_generator {
 public:
  explicit full_generator(uint32_t seed = 20261219) : rng_(seed) {}

  // A page of `cards` cards; `image` is a data: URL every image shows.
  std::string page(int cards, const std::string& image) {
    out_ = "<html><head><style>";
    out_ += full_sheet();
    out_ += "</style></head><body>";
    for (int i = 0; i < cards; ++i) card(image);
    out_ += "</body></html>";
    return out_;
  }

 private:
  unsigned pick(unsigned n) { return unsigned(rng_() % n); }

  void words(int n) {
    for (int i = 0; i < n; ++i) {
      if (i) out_ += ' ';
      static const unsigned lengths[] = {1, 2, 3, 3, 4, 4, 5, 5, 6, 7, 8, 10};
      for (unsigned k = 0, len = lengths[pick(12)]; k < len; ++k) out_ += char('a' + pick(26));
    }
  }

  void paragraph() {
    static const char* spans[] = {"u", "w", "s", "hl", "badge"};
    out_ += "<p>";
    for (int i = 0, n = 2 + int(pick(4)); i < n; ++i) {
      words(3 + int(pick(8)));
      out_ += " <span class=\"" + std::string(spans[pick(5)]) + "\">";
      words(1 + int(pick(3)));
      out_ += "</span> ";
    }
    out_ += "</p>";
  }

  void card(const std::string& image) {
    static const char* extras[] = {"", "", "glass", "blur", "tilt", "lift", "ring", "dash"};
    out_ += "<div class=\"card " + std::string(extras[pick(8)]) + "\"><h3>";
    words(2 + int(pick(3)));
    out_ += "</h3>";
    for (int i = 0, n = 1 + int(pick(3)); i < n; ++i) paragraph();
    if (pick(3) < 2) {
      static const char* lists[][2] = {{"<ul>", "</ul>"}, {"<ol>", "</ol>"}, {"<ol class=r>", "</ol>"}};
      const auto& list = lists[pick(3)];
      out_ += list[0];
      for (int i = 0, n = 2 + int(pick(4)); i < n; ++i) {
        out_ += "<li>";
        words(2 + int(pick(5)));
        out_ += "</li>";
      }
      out_ += list[1];
    } else {
      out_ += "<p>";
      for (int i = 0, n = 1 + int(pick(5)); i < n; ++i) out_ += "<img src=\"" + image + "\">";
      out_ += "</p>";
    }
    out_ += "</div>";
  }

  std::mt19937 rng_;
  std::string out_;
};

// What the tiles page adds to its plain boxes.
enum class tile_decoration { none, sharp, blurred };

// `boxes` boxes of 120 x 40 in rows, each with a background colour, a border and a line of text;
// decorated boxes add a repeated background image (`tile`, an 8 x 8 picture) and a text shadow 1px
// right and down, sharp or with a blur of 1px.
inline std::string tiles_page(int boxes, tile_decoration decoration, const std::string& tile) {
  std::string out = "<html><head><style>html, body { margin: 0; padding: 0; background-color: #ffffff }"
                    " .b { display: inline-block; width: 120px; height: 40px; margin: 4px; border: 1px solid #808080;"
                    " background-color: #e8f0f8; font: 14px 'DejaVu Sans'; color: #202020 }";
  if (decoration != tile_decoration::none)
    out += " .b { background-image: url(" + tile + "); text-shadow: 1px 1px " +
           (decoration == tile_decoration::blurred ? "1px" : "0") + " #6080a0 }";
  out += "</style></head><body>";
  for (int i = 0; i < boxes; ++i) out += "<div class=b>Box " + std::to_string(i) + "</div>";
  out += "</body></html>";
  return out;
}

}  // namespace paint_page
