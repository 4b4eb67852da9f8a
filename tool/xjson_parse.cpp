// The extended JSON reader: tokens to values, arrays and maps with optional separators, and the
// error message with the line and position where reading stopped.
//
// The reader has fast paths beside the token-by-token one (next_token, then read_value). They
// rest on three invariants; a change that keeps them keeps the reader right.
//
// 1. Key guesses are hints, never trusted. `guessed_slot[depth % 8][place % 16]` names the key
//    slot where the key at that place of a map at that depth was found last; deeper maps and later
//    places share entries. Every entry is a slot index below `key_slots`, so any guess may be
//    tried. A guessed key is taken only when the source holds, at that point, a double-quoted
//    string whose characters equal the slot's `direct` text exactly; `direct` is set only for a
//    plain string key without quote or backslash (so equal source text is that very string) and
//    points into the slot's own key, so it is replaced whenever the slot's key is. A wrong or
//    stale guess costs a miss, then the key is read as a token and looked up by its text hash.
//
// 2. Token text goes stale after a shortcut. `take`, `take_quoted`, `peek` with `read_string`,
//    `read_word` and `read_decimal` move through the source without making a token, so
//    `lx.token_text()` and `lx.token_decimal()` still describe the last token that next_token
//    answered. They are read only right after next_token answered the token they describe
//    (read_value, read_key). A string with escapes lives in the lexer's buffer until the next one
//    is read: it is copied into a value at once. The reader goes back with mark and rewind, never
//    with push_back, which the shortcuts do not honour.
//
// 3. The scratch stack is moved as bytes. Values (and map pairs, which lie as a key value beside
//    its value) are relocatable records: nothing points into them. The scratch grows by copying
//    its bytes into a larger block and freeing the old one at size 0, and a finished array or map
//    takes its items with memcpy, after which `drop_moved_tail` makes the scratch forget them
//    without destroying them. Between such a copy and its `drop_moved_tail` nothing may throw or
//    read the scratch; everywhere else the scratch owns its records, so a parse error thrown
//    midway destroys each of them once (record_stack's destructor).
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "tool/array_value.h"
#include "tool/date_time.h"
#include "tool/format.h"
#include "tool/function_value.h"
#include "tool/xjson.h"
#include "tool/xjson_lexer.h"

namespace tool::xjson {

namespace {

// One unsigned comparison tells a digit: other characters wrap to values above 9.
inline int digit(char16_t c) {
  unsigned d = unsigned(c) - '0';
  return d <= 9 ? int(d) : -1;
}
inline int hex_digit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A whole number of magnitude m: an int when it fits 32 bits, else a float of it.
inline value whole_number(bool negative, uint64_t m) {
  if (m <= uint64_t(INT32_MAX) + negative)
    return value(int32_t(negative ? uint32_t(0) - uint32_t(m) : uint32_t(m)));
  double d = double(m);
  return value(negative ? -d : d);
}

// A hexadecimal number token: its value as a whole number ("0x" alone is 0).
value hex_number(bool negative, wchars digits) {
  uint64_t m = 0;
  double big = 0;
  bool beyond = false;
  for (char16_t c : digits) {
    int d = hex_digit(c);
    if (m >> 60) beyond = true;
    if (!beyond) m = m << 4 | unsigned(d);
    big = big * 16 + d;
  }
  if (!beyond) return whole_number(negative, m);
  return value(negative ? -big : big);
}

// A float from a number token's text, correctly rounded; out of range it is infinite or 0. Long
// or extreme numbers only: kept out of line, so that its buffers burden no other path.
[[gnu::noinline, gnu::cold]] double float_of(wchars text) {
  char local[128];
  std::string big;
  char* chars = local;
  if (text.length > sizeof local) {
    big.resize(text.length);
    chars = big.data();
  }
  size_t n = 0;
  for (char16_t c : text) chars[n++] = char(c);  // number tokens are ASCII
  const char* p = chars;
  const char* end = chars + n;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  double d = 0;
  if (std::from_chars(p, end, d).ec == std::errc::result_out_of_range) {
    wchars rest = text;
    d = std::fabs(rest.parse_double());
  }
  return negative ? -d : d;
}

// A decimal number token: an int when it is a 32-bit integer, a float when it is a larger integer
// or has a point or an exponent.
inline value decimal_value(const decimal_parts& n, wchars text) {
  if (n.whole && n.digits < 19) return whole_number(n.negative, n.mantissa);
  // Up to 15 significant digits and a power of ten up to 22 are exact doubles, and so is their
  // product or quotient after one rounding: the common case needs no general conversion.
  static const double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (n.digits <= 15 && n.exp10 >= -22 && n.exp10 <= 22) {
    double d = double(n.mantissa);
    d = n.exp10 < 0 ? d / powers[-n.exp10] : d * powers[n.exp10];
    return value(n.negative ? -d : d);
  }
  return value(float_of(text));
}

// Token 256: a hexadecimal number, else a decimal one.
value number_value(const lexer& lx) {
  wchars text = lx.token_text();
  if (const decimal_parts* n = lx.token_decimal()) return decimal_value(*n, text);
  const char16_t* p = text.start;
  const char16_t* end = text.end();
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  return hex_number(negative, wchars(p + 2, size_t(end - p - 2)));
}

// Token 257: whole units before the '$', then up to four fraction digits scaled by the count of
// characters after the '$' (1: x1000, 2: x100, 3: x10, more: x1); a leading '-' negates the whole.
value currency_value(wchars text) {
  const char16_t* p = text.start;
  const char16_t* end = text.end();
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  uint64_t whole = 0;  // wraps like the integer reader for absurdly long amounts
  for (int d; p < end && (d = digit(*p)) >= 0; ++p) whole = whole * 10 + unsigned(d);
  ++p;  // the '$'
  size_t after = p < end ? size_t(end - p) : 0;
  uint64_t fraction = 0;
  for (size_t i = 0; i < after && i < 4; ++i) {
    int d = digit(p[i]);
    if (d < 0) break;
    fraction = fraction * 10 + unsigned(d);
  }
  static const uint64_t scale[] = {0, 1000, 100, 10};
  if (after && after < 4) fraction *= scale[after];
  uint64_t amount = whole * 10000 + fraction;
  return value::make_currency(int64_t(negative ? 0 - amount : amount));
}

// Token 259: 3 or 4 digits of one digit per component (d x 17), 6 or 8 of two; red | green << 8 |
// blue << 16 | fourth << 24, the fourth kept as written. Other lengths are undefined.
value color_value(wchars digits) {
  size_t n = digits.length;
  unsigned width = n == 3 || n == 4 ? 1 : n == 6 || n == 8 ? 2 : 0;
  if (!width) return value();
  uint32_t word = 0;
  for (size_t i = 0, k = 0; i < n; i += width, ++k) {
    unsigned c = unsigned(hex_digit(digits[i]));
    c = width == 1 ? c * 17 : c << 4 | unsigned(hex_digit(digits[i + 1]));
    word |= c << (8 * k);
  }
  return value::make_color(word);
}

// Whether two texts hold the same characters.
inline bool same_chars(wchars a, wchars b) {
  return a.length == b.length && same_units(a.start, b.start, a.length);
}

// Whether the name is the given word (its letters without the NUL).
template <size_t N>
inline bool is_word(wchars name, const char16_t (&word)[N]) {
  return name.length == N - 1 && std::memcmp(name.start, word, (N - 1) * sizeof(char16_t)) == 0;
}

value name_value(wchars name) {
  if (is_word(name, u"true")) return value(true);
  if (is_word(name, u"false")) return value(false);
  if (is_word(name, u"null")) return value::make_null();
  if (is_word(name, u"undefined")) return value();
  return value(name, value::string_symbol);
}

// Room for the scratch items and key hashes, kept between the readers of a thread.
thread_local array<value> spare_scratch;
thread_local array<uint32_t> spare_hashes;

// A stack of plain records in the block of an array that stays at size 0: the stack keeps its own
// top, so a push is a comparison and a store. Records are moved in and out as bytes.
template <typename T>
class record_stack {
 public:
  // Takes over the room of `spare`, an empty array.
  explicit record_stack(array<T>& spare) {
    room.swap(spare);
    bind(0);
  }
  // Destroys what is left and hands the room back to `spare` unless it grew large.
  void give_back(array<T>& spare) {
    truncate(0);
    if (room.capacity() <= 65536) {
      room.swap(spare);
      bind(0);
    }
  }
  ~record_stack() { truncate(0); }

  size_t size() const { return size_t(top - bottom); }
  T* at(size_t i) { return bottom + i; }
  T& operator[](size_t i) { return bottom[i]; }
  // Room for one more record on top, to be constructed by the caller.
  T* push_slot() {
    if (top == limit) grow();
    return top++;
  }
  // Forgets the records above n: they were moved elsewhere as bytes.
  void drop_moved_tail(size_t n) { top = bottom + n; }
  // Destroys the records above n.
  void truncate(size_t n) {
    for (T* p = bottom + n; p < top; ++p) p->~T();
    top = bottom + n;
  }

 private:
  array<T> room;
  T* bottom = nullptr;
  T* top = nullptr;
  T* limit = nullptr;

  void bind(size_t n) {
    bottom = room.head();
    top = bottom + n;
    limit = bottom + room.capacity();
  }
  void grow() {
    size_t n = size();
    array<T> bigger;
    bigger.reserve(n ? 2 * n : 256);
    if (n) std::memcpy(static_cast<void*>(bigger.head()), bottom, n * sizeof(T));
    room.swap(bigger);  // the old block, of size 0, is freed without touching the records
    bind(n);
  }
};

static_assert(sizeof(dictionary<value, value, 11>::pair) == 2 * sizeof(value),
              "a map pair lies as a key and a value side by side");

class reader {
 public:
  explicit reader(wchars text) : lx(text), scratch(spare_scratch), hashes(spare_hashes) {}
  ~reader() {
    // The emptied scratch keeps its room for the next reader on this thread.
    scratch.give_back(spare_scratch);
    hashes.give_back(spare_hashes);
  }

  value read_top(bool map_body) { return map_body ? read_map() : read_value(lx.next_token()); }

  const lexer& lex() const { return lx; }

  // The message for where reading stands: lines counted from 0 by the line feeds among the
  // characters from the second one up to and including the one at the position.
  wstring message() const {
    const char16_t* s = lx.text_start();
    const char16_t* p = lx.position();
    const char16_t* end = lx.text_end();
    const char16_t* line_start = s;
    int line = 0;
    if (p > s)
      for (const char16_t* q = s + 1; q <= p && q < end; ++q)
      if (*q == '\n') {
        ++line;
        line_start = q + 1;
      }
    char16_t buf[96];
    uint64_t n = format_to(buf, 96, u"JSON parsing error in line %d at %d position", line,
                           int(p - line_start));
    return wstring(buf, size_t(n));
  }

 private:
  lexer lx;
  int depth = 0;
  record_stack<value> scratch;    // items and members of the open containers, innermost last
  record_stack<uint32_t> hashes;  // the hash of each map key in the scratch, in the same order
  // Keys read lately, in pairs of slots chosen by a hash of their text: each with that hash and
  // its value's hash.
  static constexpr size_t key_slots = 128;
  struct key_slot {
    value key;
    uint32_t text_hash = 0;
    uint32_t value_hash = 0;
    // The key's characters when it is a plain string without quotes or backslashes, to be
    // compared to the source text (none otherwise).
    wchars direct;
  };
  key_slot keys[key_slots];
  // Maps in an array are often of one shape: the slot where the key at each place of a map at
  // each depth was found last is tried first for the key at that place. Deeper maps and later
  // places share the entries modulo their counts: a guess is only tried, never trusted.
  static constexpr int guessed_depths = 8;
  static constexpr size_t guessed_places = 16;
  unsigned char guessed_slot[guessed_depths][guessed_places] = {};

  [[noreturn]] void fail() { throw parse_error{message()}; }

  // Moves v onto the scratch.
  void push(value&& v) { new (scratch.push_slot()) value(std::move(v)); }

  struct nest {
    reader& r;
    explicit nest(reader& rd) : r(rd) {
      if (++r.depth > max_depth) {
        --r.depth;
        r.fail();
      }
    }
    ~nest() { --r.depth; }
  };

  value read_value(int token) {
    switch (token) {
      case '[': return read_array();
      case '{': return read_map();
      case token_number: return number_value(lx);
      case token_currency: return currency_value(lx.token_text());
      case token_date: {
        int64_t ticks = 0;
        unsigned flags = 0;
        date_time::parse_iso(lx.token_text(), ticks, flags);
        return value::make_date(ticks, flags);
      }
      case token_color: return color_value(lx.token_text());
      case token_string: return value(lx.token_text());
      case token_name: return name_value(lx.token_text());
      default: fail();
    }
  }

  // A double-quoted string, a decimal number of the common shape, true, false, null, an array or a
  // map that comes next goes straight onto the scratch, without a token kind and its dispatch.
  // False, with nothing read, for anything else. Arrays, often long runs of numbers, read numbers
  // inline; maps call out for them, which keeps their member loop small.
  template <bool inline_numbers>
  bool push_plain() {
    char16_t c = lx.peek();
    if (c == '"') {
      new (scratch.push_slot()) value(lx.read_string());
      return true;
    }
    if (unsigned(c) - '0' <= 9 || c == '-') {
      decimal_parts n;
      wchars text;
      if (!(inline_numbers ? lx.read_decimal(n, text) : lx.read_decimal_outlined(n, text)))
        return false;
      new (scratch.push_slot()) value(decimal_value(n, text));
      return true;
    }
    return push_other(c);
  }
  // The rarer half of push_plain, out of line; c is the next character.
  [[gnu::noinline]] bool push_other(char16_t c) {
    switch (c) {
      case '[':
        lx.take(c);
        push(read_array());
        return true;
      case '{':
        lx.take(c);
        push(read_map());
        return true;
      case 't':
        if (!lx.read_word(u"true")) return false;
        new (scratch.push_slot()) value(true);
        return true;
      case 'f':
        if (!lx.read_word(u"false")) return false;
        new (scratch.push_slot()) value(false);
        return true;
      case 'n':
        if (!lx.read_word(u"null")) return false;
        new (scratch.push_slot()) value(value::make_null());
        return true;
      default:
        return false;
    }
  }

  // After an item: true when another may follow (after ',' or ';', or right away when the next
  // token starts a value), false at the closing token or the end of the text (a container cut off
  // there is taken as far as it goes).
  bool more(char16_t close) {
    if (lx.take(',')) return true;
    if (lx.take(close)) return false;
    lexer::mark before = lx.here();
    int t = lx.next_token();
    if (t == ',' || t == ';') return true;
    if (t == close || t == token_end) return false;
    if (!lexer::starts_value(t)) fail();
    lx.rewind(before);  // the value is read from its start again
    return true;
  }

  value read_array() {
    nest guard(*this);
    size_t base = scratch.size();
    for (;;) {
      if (!push_plain<true>()) {
        int t = lx.next_token();
        if (t == token_end || t == ']') break;
        push(read_value(t));
      }
      if (!more(']')) break;
    }
    size_t n = scratch.size() - base;
    value v = value::make_array();
    // Values are plain records: the items move over as bytes, and the scratch forgets them.
    if (n)
      std::memcpy(static_cast<void*>(v.get_array()->items.append_moved(n)), scratch.at(base),
                  n * sizeof(value));
    scratch.drop_moved_tail(base);
    return v;
  }

  // After a '{', or the whole text in the form without braces.
  value read_map() {
    nest guard(*this);
    size_t base = scratch.size();
    size_t hash_base = hashes.size();
    // Guesses for the places of maps at this depth.
    unsigned char* guesses = guessed_slot[(depth - 1) % guessed_depths];
    for (size_t place = 0;; ++place) {
      uint32_t h;
      unsigned char* guess = guesses + place % guessed_places;
      const key_slot* guessed = &keys[*guess];
      if (guessed->direct.start && lx.take_quoted(guessed->direct)) {
        // The key expected at this place, written plainly: no token, no lookup.
        new (scratch.push_slot()) value(guessed->key.copy_unshared());
        h = guessed->value_hash;
      } else {
        int t = lx.next_token();
        if (t == token_end || t == '}') break;
        push(read_key(t, h, guess));
      }
      *hashes.push_slot() = h;
      if (!lx.take(':') && lx.next_token() != ':') fail();
      if (!push_plain<false>()) push(read_value(lx.next_token()));
      if (!more('}')) break;
    }
    value v = value::make_map();
    auto& params = v.get_map()->params;
    size_t n = (scratch.size() - base) / 2;
    const uint32_t* key_hash = hashes.at(hash_base);
    if (distinct_keys(base, key_hash, n)) {
      // Keys and values lie in the scratch as the pairs lie in the map: they move over as bytes.
      params.adopt_distinct(scratch.at(base), n, key_hash);
      scratch.drop_moved_tail(base);
    } else {
      params.reserve(n);
      // A repeated key keeps its first place and takes the last value.
      for (size_t i = base; i < scratch.size(); i += 2)
        params.value_at(params.get_index(scratch[i], true)) = std::move(scratch[i + 1]);
    }
    scratch.truncate(base);
    hashes.drop_moved_tail(hash_base);
    return v;
  }

  // Whether the n keys in the scratch from `base` on (every other item) are all different; a
  // larger map is left to the dictionary's own lookups. Keys of different hashes differ.
  bool distinct_keys(size_t base, const uint32_t* key_hash, size_t n) {
    if (n > 16) return false;
    const value* keys_at = scratch.at(base);
    // Only a key whose hash shares its bit of the mask with an earlier key's is compared.
    uint64_t seen = 0;
    for (size_t i = 0; i < n; ++i) {
      uint64_t bit = uint64_t(1) << (key_hash[i] & 63);
      if (seen & bit)
        for (size_t j = 0; j < i; ++j)
          if (key_hash[i] == key_hash[j] && value::equal(keys_at[2 * i], keys_at[2 * j]))
            return false;
      seen |= bit;
    }
    return true;
  }

  // Keys repeat from member to member: a key read as text shares the string of the last equal one.
  // The strings are this reader's own until the tree is handed out, so sharing them needs no
  // locked count. `hash` receives the key's value hash; `guess` is the guessed slot of the key's
  // place.
  value read_key(int token, uint32_t& hash, unsigned char* guess) {
    if (token != token_string && token != token_name) {
      value k = read_value(token);
      hash = k.hash();
      return k;
    }
    wchars text = lx.token_text();
    uint32_t units = token == token_name ? uint32_t(value::string_symbol) : value::string_plain;
    if (const key_slot& slot = keys[*guess]; slot.key.is_string() && slot.key.units() == units &&
                                              same_chars(slot.key.get_chars(), text)) {
      hash = slot.value_hash;
      return slot.key.copy_unshared();
    }
    // The slot hash reads the length and three characters: a collision costs only a miss.
    uint32_t h = units ^ uint32_t(text.length) * 0x9E3779B1u;
    if (text.length)
      h ^= (text.start[0] * 0x85EBCA77u) ^ (text.start[text.length / 2] * 0xC2B2AE3Du) ^
           (text.start[text.length - 1] * 0x27D4EB2Fu);
    key_slot* pair = keys + ((h ^ h >> 16) % key_slots & ~size_t(1));
    for (key_slot* slot = pair; slot < pair + 2; ++slot)
      if (slot->text_hash == h && slot->key.is_string() && slot->key.units() == units) {
        if (same_chars(slot->key.get_chars(), text)) {
          *guess = (unsigned char)(slot - keys);
          hash = slot->value_hash;
          return slot->key.copy_unshared();
        }
      }
    value k = token == token_name ? name_value(text) : value(text);
    hash = k.hash();
    if (k.is_string()) {
      // The newest key takes the first slot of its pair, the one it displaces the second.
      pair[1] = std::move(pair[0]);
      bool plain = units == value::string_plain;
      for (char16_t c : text) plain = plain && c != '"' && c != '\\';
      pair[0] = {k.copy_unshared(), h, hash, plain ? k.get_chars() : wchars()};
      *guess = (unsigned char)(pair - keys);
    }
    return k;
  }
};

}  // namespace

value parse(wchars& text, bool map_body, const std::function<void(wchars)>& on_error) {
  reader r(text);
  try {
    return r.read_top(map_body);
  } catch (const parse_error& e) {
    const char16_t* p = r.lex().position();
    text = wchars(p, size_t(r.lex().text_end() - p));
    if (on_error) {
      on_error(e.message);
      return value();
    }
    return value(e.message, 1);
  }
}

}  // namespace tool::xjson
