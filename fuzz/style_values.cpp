// Fuzz target: arbitrary text read as style values. Colours: the text through the keyword reader
// and resolved with a resolver whose variables refer to each other and to themselves; the bytes
// also drive colour calls with arguments of every kind, evaluated with and without the resolver.
// Lengths: the text through parse (every kind), scan, the printers and the pixel resolvers with
// cyclic length variables; the number scanner over the text; the keyword lookups.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "gool/color_name_resolver.h"
#include "html/css/color_value.h"
#include "html/css/keyword_table.h"
#include "html/css/length_value.h"
#include "html/css/number_scanner.h"
#include "html/css/pixels.h"
#include "html/dom/attribute_names.h"
#include "tool/function_value.h"
#include "tool/utf8.h"
#include "tool/value.h"

namespace {

// Variables 0-3 of a small atom range: 0 refers to itself, 1 and 2 to each other, 3 is a deferred
// call whose base is variable 3.
struct cyclic_resolver : gool::color_name_resolver {
  uint32_t atoms[4];
  gool::color_v words[4];
  bool resolve_color_name(uint32_t atom, uint64_t& out) override {
    for (int i = 0; i < 4; ++i)
      if (atoms[i] == atom) {
        out = words[i].word();
        return true;
      }
    return false;
  }
  bool current_color(uint64_t& out) override {
    out = gool::color_v::special(3);  // the current colour refers to itself too
    return true;
  }
};

cyclic_resolver& resolver() {
  static cyclic_resolver r;
  static bool ready = [] {
    cyclic_resolver* x = &r;
    const char* names[] = {"--f0", "--f1", "--f2", "--f3"};
    for (int i = 0; i < 4; ++i) x->atoms[i] = uint32_t(html::attribute_name_to_id(tool::chars(names[i])));
    x->words[0].assign(gool::color_word::variable(x->atoms[0], 0x112233));
    x->words[1].assign(gool::color_word::variable(x->atoms[2], 0x445566));
    x->words[2].assign(gool::color_word::variable(x->atoms[1], 0x778899));
    tool::value call = tool::value::make_function(tool::wchars(u"morph"));
    tool::value base = tool::value::make_function(tool::wchars(u"color"));
    base.get_map()->append(tool::value(), tool::value::make_string(tool::wchars(u"--f3")));
    call.get_map()->append(tool::value(), base);
    call.get_map()->append(tool::value::make_string(tool::wchars(u"darken")), tool::value::make_float(0.1));
    return gool::color_v::eval_function(call.get_map(), x->words[3], nullptr);
  }();
  (void)ready;
  return r;
}

struct byte_reader {
  const uint8_t* p;
  const uint8_t* end;
  bool more() const { return p < end; }
  uint8_t next() { return p < end ? *p++ : 0; }
};

const char16_t* const call_names[] = {u"color", u"var", u"hsl", u"hsv", u"tint", u"morph", u"length", u"x"};
const char16_t* const keys[] = {u"hue",      u"rotate",     u"lightness", u"lighten", u"darken",
                                u"saturation", u"saturate", u"desaturate", u"opacity", u"opacify",
                                u"mix",      u"grayscale",  u"sepia",     u"bogus"};
const char16_t* const names[] = {u"--f0", u"--f1", u"--f2", u"--f3", u"--other"};

tool::value make_call(byte_reader& in, int depth);

tool::value make_arg(byte_reader& in, int depth) {
  uint8_t kind = in.next();
  int32_t n = int32_t(uint32_t(in.next()) << 24 | uint32_t(in.next()) << 16 | uint32_t(in.next()) << 8 | in.next());
  switch (kind % 8) {
    case 0: return tool::value::make_length(n, 3);
    case 1: {
      double d;
      uint64_t bits = uint64_t(uint32_t(n)) << 32 | uint32_t(n) * 2654435761u;
      __builtin_memcpy(&d, &bits, sizeof d);
      return tool::value::make_float(d);
    }
    case 2: return tool::value(n);
    case 3: return tool::value::make_color(uint32_t(n));
    case 4: return tool::value::make_string(tool::wchars(names[uint32_t(n) % 5]));
    case 5: return depth < 4 ? make_call(in, depth + 1) : tool::value();
    case 6: return tool::value::make_angle(double(n) / 1000);
    default: return tool::value::make_color(gool::color_v::special(uint32_t(n) % 48));
  }
}

tool::value make_call(byte_reader& in, int depth) {
  tool::value v = tool::value::make_function(tool::wchars(call_names[in.next() % 8]));
  int count = in.next() % 6;
  for (int i = 0; i < count && in.more(); ++i) {
    uint8_t k = in.next();
    tool::value key = k < 128 ? tool::value() : tool::value::make_string(tool::wchars(keys[k % 14]));
    v.get_map()->append(key, make_arg(in, depth));
  }
  return v;
}

struct length_view : html::length_view {
  pair pixels_per_inch() override { return {96, 144}; }
  pair viewport_size() override { return {1024, 768}; }
};

// Length variables that refer to each other in a cycle, as a broken style sheet may define them.
struct length_element : html::length_element {
  bool custom_property_length(uint32_t atom, html::length_value& out) override {
    out = html::length_value(1000, html::length_value::px);
    out.units[0] |= ((atom + 1) % 4 + 1) << 8;
    return true;
  }
};

void lengths_numbers_and_keywords(tool::wchars all) {
  using L = html::length_value;
  length_view v;
  length_element e;
  for (int kind = -1; kind <= 4; ++kind) {
    L l;
    l.parse(all, kind);
    (void)l.to_string();
    (void)l.to_value();
    L with_var(l);
    with_var.units[0] |= uint32_t(kind + 2) << 8;
    for (const L* x : {&l, &with_var}) {
      html::pixels p(&v, &e, *x, 300, 200);
      (void)p.width_pixels();
      (void)p.height_pixels();
      (void)html::lengths::to_pixels(*x, L(12000, L::pt), {300, 200}, kind & 1, &v);
      (void)html::lengths::to_pixels_abs(*x, 0);
      L font(*x);
      html::lengths::resolve_font_size(font, &v, L(12000, L::pt));
      L out;
      (void)html::lengths::interpolate(out, &v, &e, *x, L(5000, L::percent), 0.5);
    }
    L from_value;
    (void)from_value.evaluate(tool::value(all), kind);
  }
  for (tool::wchars cursor = all; !cursor.empty();) {
    size_t before = cursor.length;
    L l = L::scan(cursor);
    (void)html::pixels(&v, &e, l).width_pixels();
    if (cursor.length == before) cursor.advance(1);
  }
  for (tool::wchars cursor = all; !cursor.empty();) {
    float f = 0;
    if (!html::number_scanner::try_parse(cursor, f)) cursor.advance(1);
    if (f != f) __builtin_trap();  // the scanner never makes NaN
  }
  const html::keyword_table* const tables[] = {&html::keywords::display, &html::keywords::overflow,
                                                &html::keywords::flow, &html::keywords::white_space};
  for (const html::keyword_table* t : tables) {
    int32_t out = 0;
    (void)html::keyword_lookup(*t, all, out);
    (void)html::keyword_from_value(*t, tool::value(all));
    (void)html::enum_to_name(out, *t);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cyclic_resolver& r = resolver();

  tool::wstring text = tool::from_utf8(tool::bytes(data, size));
  gool::color_v c;
  c.parse_keyword(text.view());
  (void)c.to_pixel(&r);
  (void)c.to_pixel(nullptr);
  (void)gool::color_print(c.word());

  lengths_numbers_and_keywords(text.view());
  tool::chars narrow(reinterpret_cast<const char*>(data), size);
  (void)narrow.parse_float(0);

  byte_reader in{data, data + size};
  while (in.more()) {
    tool::value call = make_call(in, 0);
    gool::color_v out = gool::color_v::from_value(call);
    (void)out.to_pixel(&r);
    (void)out.to_pixel(nullptr);
    (void)gool::color_print(out.word());
    gool::color_v css;
    css.from_value_css(call);
    gool::color_v with;
    if (gool::color_v::eval_function(call.get_map(), with, &r)) (void)with.to_pixel(&r);
  }
  return 0;
}
