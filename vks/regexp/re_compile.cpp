// The pattern compiler: UTF-16 pattern text to a syntax tree, checked, then to the instruction
// program. Errors unwind by exception to re_compile, which frees the tree and the partial program.
// Parsing recurses once per group or lookahead level, so that nesting is bounded.
#include <cstdio>
#include <string>

#include "tool/unicode.h"
#include "vks/regexp/re_case.h"
#include "vks/regexp/re_program.h"

namespace vks {

const char* re_error_text(int code) {
  static const char* const texts[] = {
      "no error",
      "invalid decimal digit",
      "invalid hex digit",
      "invalid escape character",
      "invalid unterminated escape sequence",
      "syntax error",
      "unmatched left parenthesis",
      "unmatched right parenthesis",
      "numeric overflow",
      "infinite loop empty string",
      "invalid charset range",
      "malformed charset",
      "invalid back reference",
      "too many captures",
      "invalid quantifier",
      "bad character after $",
  };
  return code >= 0 && code <= 15 ? texts[code] : "invalid error code";
}

namespace {

enum node_kind {
  n_char,
  n_any,
  n_bol,
  n_eol,
  n_end,
  n_look,
  n_nlook,
  n_group,
  n_backref,
  n_quant,
  n_set,
  n_nset,
  n_wordb,
  n_nwordb,
  n_alt,
  n_cat,
};

struct node {
  node_kind kind;
  bool can_be_empty = true;  // decided when the node is added, from its parts
  uint32_t value = 0;  // character, group, set
  uint32_t min = 0, max = 0;
  bool lazy = false;
  int sub = -1;
  std::vector<int> kids;  // alternatives or the sequence
};

struct compile_error {
  int code;
};

[[noreturn]] void fail(int code) { throw compile_error{code}; }

int hex_digit(uint32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  return -1;
}

class parser {
 public:
  parser(const char16_t* text, size_t length, int flags, re_program& out)
      : p(text), e(text + length), program(out) {
    program.flags = flags;
  }

  int parse_pattern() {
    int root = parse_alternation();
    if (p < e) fail(re_unmatched_right);  // only a ")" stops the top level early
    program.group_count = int(closed.size());
    return root;
  }

  std::vector<node> nodes;

 private:
  const char16_t* p;
  const char16_t* e;
  re_program& program;
  int depth = 0;
  std::vector<bool> closed{true};  // per group: its ")" has been read

  int add(node n) {
    n.can_be_empty = empty_possible(n);
    nodes.push_back(std::move(n));
    return int(nodes.size() - 1);
  }
  int add(node_kind k, uint32_t v = 0) {
    node n;
    n.kind = k;
    n.value = v;
    return add(std::move(n));
  }

  // One code point, a surrogate pair read as one.
  uint32_t read_code() {
    uint32_t c = *p++;
    if (c >= 0xD800 && c < 0xDC00 && p < e && *p >= 0xDC00 && *p < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
    return c;
  }

  int parse_alternation() {
    node alt;
    alt.kind = n_alt;
    alt.kids.push_back(parse_sequence());
    while (p < e && *p == u'|') {
      ++p;
      alt.kids.push_back(parse_sequence());
    }
    return alt.kids.size() == 1 ? alt.kids[0] : add(std::move(alt));
  }

  int parse_sequence() {
    node seq;
    seq.kind = n_cat;
    while (p < e && *p != u'|' && *p != u')') {
      bool quantifiable = true;
      int atom = parse_atom(quantifiable);
      if (p < e && (*p == u'*' || *p == u'+' || *p == u'?' || *p == u'{')) {
        if (!quantifiable) fail(re_syntax);
        atom = parse_quantifier(atom);
      }
      seq.kids.push_back(atom);
    }
    return seq.kids.size() == 1 ? seq.kids[0] : add(std::move(seq));
  }

  int parse_quantifier(int operand) {
    node q;
    q.kind = n_quant;
    q.sub = operand;
    char16_t c = *p++;
    if (c == u'*') {
      q.min = 0, q.max = re_unbounded;
    } else if (c == u'+') {
      q.min = 1, q.max = re_unbounded;
    } else if (c == u'?') {
      q.min = 0, q.max = 1;
    } else {
      parse_braces(q.min, q.max);
    }
    if (p < e && *p == u'?') {
      q.lazy = true;
      ++p;
    }
    if (q.max == re_unbounded && can_be_empty(operand)) fail(re_empty_loop);
    return add(std::move(q));
  }

  // After "{": n, or n "," [m], or "," m, then "}".
  void parse_braces(uint32_t& min, uint32_t& max) {
    bool has_min = false, has_comma = false, has_max = false;
    uint32_t n = 0, m = 0;
    for (;;) {
      if (p >= e) fail(re_bad_decimal);
      char16_t c = *p++;
      if (c == u'}') break;
      if (c == u',' && !has_comma) {
        has_comma = true;
        continue;
      }
      if (c < u'0' || c > u'9') fail(re_bad_decimal);
      uint32_t& v = has_comma ? m : n;
      (has_comma ? has_max : has_min) = true;
      v = v * 10 + (c - u'0');
      if (v >= re_unbounded) fail(re_overflow);
    }
    if (!has_min && !has_comma) fail(re_bad_decimal);  // "{}"
    min = n;
    if (!has_comma) max = n;
    else if (!has_max || m == 0) max = re_unbounded;
    else max = m;
    if (max < min) fail(re_bad_quantifier);
  }

  int parse_atom(bool& quantifiable) {
    char16_t c = *p;
    switch (c) {
      case u'(': return parse_group();
      case u'*':
      case u'+':
      case u'?':
      case u'{': fail(re_syntax);
      case u'.': ++p; return add(n_any);
      case u'^': ++p; quantifiable = false; return add(n_bol);
      case u'$': ++p; quantifiable = false; return add(n_eol);
      case u'[': ++p; return parse_set();
      case u'\\': ++p; return parse_escape(quantifiable);
      default: return add(n_char, read_code());
    }
  }

  int parse_group() {
    ++p;
    if (++depth > re_max_nesting) fail(re_syntax);
    node_kind kind = n_group;
    bool capturing = true;
    if (p < e && *p == u'?') {
      if (p + 1 < e && p[1] == u':') capturing = false;
      else if (p + 1 < e && p[1] == u'=') kind = n_look, capturing = false;
      else if (p + 1 < e && p[1] == u'!') kind = n_nlook, capturing = false;
      else fail(re_syntax);
      p += 2;
    }
    uint32_t index = 0;
    if (capturing) {
      index = uint32_t(closed.size());
      if (index >= uint32_t(re_max_groups)) fail(re_too_many_groups);
      closed.push_back(false);
    }
    int body = parse_alternation();
    if (p >= e) fail(re_unmatched_left);
    ++p;  // ")"
    --depth;
    if (capturing) {
      closed[index] = true;
      node g;
      g.kind = n_group;
      g.value = index;
      g.sub = body;
      return add(std::move(g));
    }
    if (kind == n_group) return body;
    node look;
    look.kind = kind;
    look.sub = body;
    return add(std::move(look));
  }

  // A value escape (\f \n \r \t \v \\ \cX \xHH \uHHHH); false when `c` is not one.
  bool value_escape(uint32_t c, uint32_t& v) {
    switch (c) {
      case 'f': v = 0x0C; return true;
      case 'n': v = 0x0A; return true;
      case 'r': v = 0x0D; return true;
      case 't': v = 0x09; return true;
      case 'v': v = 0x0B; return true;
      case '\\': v = '\\'; return true;
      case 'c':
        if (p >= e) fail(re_unterminated_escape);
        v = read_code() & 31;
        return true;
      case 'x':
      case 'u': {
        int digits = c == 'x' ? 2 : 4;
        v = 0;
        for (int i = 0; i < digits; ++i) {
          int d = p < e ? hex_digit(*p) : -1;
          if (d < 0) fail(re_bad_hex);
          v = v * 16 + uint32_t(d);
          ++p;
        }
        return true;
      }
      default: return false;
    }
  }

  int class_set(node_kind kind, uint32_t cls) {
    re_set s;
    s.items.push_back({cls, 0});
    program.sets.push_back(std::move(s));
    return add(kind, uint32_t(program.sets.size() - 1));
  }

  int parse_escape(bool& quantifiable) {
    if (p >= e) fail(re_unterminated_escape);
    uint32_t c = read_code();
    uint32_t v;
    if (value_escape(c, v)) return add(n_char, v);
    switch (c) {
      case 'd': return class_set(n_set, cls_digit);
      case 's': return class_set(n_set, cls_space);
      case 'w': return class_set(n_set, cls_word);
      case 'D': return class_set(n_nset, cls_digit);
      case 'S': return class_set(n_nset, cls_space);
      case 'W': return class_set(n_nset, cls_word);
      case 'b': quantifiable = false; return add(n_wordb);
      case 'B': quantifiable = false; return add(n_nwordb);
      case '0': quantifiable = false; return add(n_end);
      default: break;
    }
    if (c >= '1' && c <= '9') {
      uint32_t g = c - '0';
      if (p < e && *p >= u'0' && *p <= u'9') g = g * 10 + (*p++ - u'0');
      if (g >= closed.size() || !closed[g]) fail(re_bad_backref);
      return add(n_backref, g);
    }
    return add(n_char, c);  // any other escaped character stands for itself
  }

  // Inside a set after "\": a class item (true, `v` its code) or a character value (false).
  bool set_escape(uint32_t& v) {
    if (p >= e) fail(re_bad_set);
    uint32_t c = read_code();
    if (value_escape(c, v)) return false;
    switch (c) {
      case 'd': v = cls_digit; return true;
      case 'D': v = cls_not_digit; return true;
      case 's': v = cls_space; return true;
      case 'S': v = cls_not_space; return true;
      case 'w': v = cls_word; return true;
      case 'W': v = cls_not_word; return true;
      case 'a': v = cls_alpha; return true;
      case 'A': v = cls_not_alpha; return true;
      case '0': v = 0; return false;
      case 'b': v = 8; return false;
      default: v = c; return false;
    }
  }

  int parse_set() {
    node_kind kind = n_set;
    if (p < e && *p == u'^') {
      kind = n_nset;
      ++p;
    }
    re_set set;
    bool pending = false;
    uint32_t pending_char = 0;
    auto flush = [&] {
      if (pending) set.items.push_back({pending_char, pending_char});
      pending = false;
    };
    for (;;) {
      if (p >= e) fail(re_bad_set);
      if (*p == u']') {
        ++p;
        break;
      }
      if (*p == u'-' && pending && p + 1 < e && p[1] != u']') {
        ++p;
        uint32_t last;
        bool is_class = false;
        if (*p == u'\\') {
          ++p;
          is_class = set_escape(last);
        } else {
          last = read_code();
        }
        if (is_class) {
          flush();
          set.items.push_back({'-', '-'});
          set.items.push_back({last, 0});
        } else if (last == 0) {
          flush();
          set.items.push_back({'-', '-'});
          set.items.push_back({0, 0});
        } else {
          if (last < pending_char) fail(re_bad_range);
          set.items.push_back({pending_char, last});
          pending = false;
        }
        continue;
      }
      if (*p == u'-') {  // at the start, at the end or after a range: itself
        ++p;
        flush();
        set.items.push_back({'-', '-'});
        continue;
      }
      uint32_t v;
      bool is_class = false;
      if (*p == u'\\') {
        ++p;
        is_class = set_escape(v);
      } else {
        v = read_code();
      }
      flush();
      if (is_class) {
        set.items.push_back({v, 0});
      } else {
        pending = true;
        pending_char = v;
      }
    }
    flush();
    program.sets.push_back(std::move(set));
    return add(kind, uint32_t(program.sets.size() - 1));
  }

 public:
  bool can_be_empty(int i) const { return nodes[size_t(i)].can_be_empty; }

 private:
  // Whether a node can match the empty string, from the answers already stored for its parts.
  bool empty_possible(const node& n) const {
    switch (n.kind) {
      case n_char:
      case n_any:
      case n_set:
      case n_nset: return false;
      case n_group: return can_be_empty(n.sub);
      case n_backref: return true;  // a group that captured nothing matches empty
      case n_quant: return n.min == 0 || can_be_empty(n.sub);
      case n_alt:
        for (int k : n.kids)
          if (can_be_empty(k)) return true;
        return false;
      case n_cat:
        for (int k : n.kids)
          if (!can_be_empty(k)) return false;
        return true;
      default: return true;  // assertions
    }
  }
};

// ---- Code generation

class generator {
 public:
  generator(const std::vector<node>& n, re_program& out) : nodes(n), program(out) {}

  void emit_program(int root) {
    emit(op_SPLIT, 3, 1);
    emit(op_ANYCHAR);
    emit(op_JMP, 0);
    emit(op_SAVE_START, 0);
    if (root >= 0) emit_node(root);
    emit(op_SAVE_END, 0);
    emit(op_MATCH);
  }

 private:
  const std::vector<node>& nodes;
  re_program& program;

  uint32_t here() const { return uint32_t(program.code.size()); }
  uint32_t emit(re_opcode op, uint32_t x = 0, uint32_t y = 0, uint32_t slot = 0) {
    program.code.push_back({op, x, y, slot});
    return here() - 1;
  }
  // A SPLIT preferring `first`; a lazy loop prefers the other branch.
  void set_split(uint32_t at, uint32_t first, uint32_t second, bool lazy) {
    program.code[at].x = lazy ? second : first;
    program.code[at].y = lazy ? first : second;
  }

  void emit_node(int i) {
    const node& n = nodes[size_t(i)];
    bool icase = program.flags & re_ignore_case;
    switch (n.kind) {
      case n_char: emit(op_CHAR, icase ? uint32_t(tool::to_lower(char32_t(n.value))) : n.value); break;
      case n_any: emit(op_ANY); break;
      case n_bol: emit(op_BOL); break;
      case n_eol: emit(op_EOL); break;
      case n_end: emit(op_END); break;
      case n_wordb: emit(op_WORDB); break;
      case n_nwordb: emit(op_NWORDB); break;
      case n_backref: emit(op_BACKREF, n.value); break;
      case n_set: emit(op_SET, n.value); break;
      case n_nset: emit(op_NSET, n.value); break;
      case n_group:
        emit(op_SAVE_START, n.value);
        emit_node(n.sub);
        emit(op_SAVE_END, n.value);
        break;
      case n_look:
      case n_nlook: {
        uint32_t at = emit(n.kind == n_look ? op_LOOKAHEAD : op_NLOOKAHEAD, here() + 1);
        emit_node(n.sub);
        emit(op_MATCH);
        program.code[at].y = here();
        break;
      }
      case n_cat:
        for (int k : n.kids) emit_node(k);
        break;
      case n_alt: {
        std::vector<uint32_t> jumps;
        for (size_t k = 0; k + 1 < n.kids.size(); ++k) {
          uint32_t split = emit(op_SPLIT);
          emit_node(n.kids[k]);
          jumps.push_back(emit(op_JMP));
          set_split(split, split + 1, here(), false);
        }
        emit_node(n.kids.back());
        for (uint32_t j : jumps) program.code[j].x = here();
        break;
      }
      case n_quant: emit_quantifier(n); break;
    }
  }

  void emit_quantifier(const node& n) {
    bool unbounded = n.max == re_unbounded;
    if (n.max == 0) return;
    if (n.min == 1 && n.max == 1) return emit_node(n.sub);
    if (n.min == 0 && unbounded) {
      uint32_t split = emit(op_SPLIT);
      emit_node(n.sub);
      emit(op_JMP, split);
      set_split(split, split + 1, here(), n.lazy);
      return;
    }
    if (n.min == 1 && unbounded) {
      uint32_t body = here();
      emit_node(n.sub);
      uint32_t split = emit(op_SPLIT);
      set_split(split, body, here(), n.lazy);
      return;
    }
    uint32_t slot = program.counters++;
    emit(op_COUNT_INIT, n.min, unbounded ? 0 : n.max - n.min, slot);
    uint32_t count = emit(op_COUNT, 0, 0, slot);
    uint32_t split = emit(op_SPLIT);
    emit_node(n.sub);
    emit(op_JMP, count);
    if (unbounded) {
      uint32_t tail = emit(op_SPLIT);
      set_split(tail, split + 1, here(), n.lazy);
      program.code[count].x = tail;
    } else {
      program.code[count].x = here();
    }
    set_split(split, split + 1, here(), n.lazy);
  }
};

// ---- The first-character tests

// Collects the consuming tests reachable from `pc` without consuming; false when a match could
// end there (or the list grows past a handful), so no list helps.
bool collect_first(const re_program& p, uint32_t pc, std::vector<bool>& seen,
                   std::vector<re_instr>& tests) {
  for (;;) {
    if (pc >= p.code.size()) return false;
    if (seen[pc]) return true;
    seen[pc] = true;
    const re_instr& in = p.code[pc];
    switch (in.op) {
      case op_CHAR:
      case op_ANY:
      case op_SET:
      case op_NSET:
        tests.push_back(in);
        return tests.size() <= 8;
      case op_JMP: pc = in.x; break;
      case op_SPLIT:
        if (!collect_first(p, in.x, seen, tests)) return false;
        pc = in.y;
        break;
      case op_COUNT:
        if (!collect_first(p, pc + 2, seen, tests) || !collect_first(p, pc + 1, seen, tests))
          return false;
        pc = in.x;
        break;
      case op_LOOKAHEAD:
      case op_NLOOKAHEAD: pc = in.y; break;
      case op_SAVE_START:
      case op_SAVE_END:
      case op_COUNT_INIT:
      case op_BOL:
      case op_EOL:
      case op_WORDB:
      case op_NWORDB: ++pc; break;
      default: return false;  // MATCH, END, BACKREF: may succeed without consuming
    }
  }
}

// Answers of a set for the code points below 128, so common text needs no item walk. Built per
// item in time bounded by its ASCII part, so a huge set compiles in linear time.
void fill_ascii(re_program& p) {
  const bool icase = p.flags & re_ignore_case;
  for (re_set& set : p.sets) {
    auto mark = [&set](uint32_t c) { set.ascii[c >> 6] |= uint64_t(1) << (c & 63); };
    // Marks c and, with ignore case, every ASCII code with the same lower-case mapping.
    auto mark_folded = [&](uint32_t c) {
      if (!icase) return mark(c);
      uint32_t lower = uint32_t(tool::to_lower(char32_t(c)));
      if (lower >= 128) return;
      mark(lower);
      uint32_t upper = uint32_t(tool::to_upper(char32_t(lower)));
      if (upper < 128 && tool::to_lower(char32_t(upper)) == lower) mark(upper);
    };
    uint32_t classes_done = 0;
    for (const re_set_item& it : set.items) {
      if (it.last < it.first) {
        uint32_t bit = 1u << ((it.first - cls_digit) & 31);
        if (classes_done & bit) continue;
        classes_done |= bit;
        for (uint32_t c = 1; c < 128; ++c)
          if (re_class_test(it.first, icase ? uint32_t(tool::to_lower(char32_t(c))) : c)) mark(c);
        continue;
      }
      for (uint32_t c = it.first; c <= it.last && c < 128; ++c) mark_folded(c);
      if (icase)
        for (uint32_t x : re_non_ascii_with_ascii_lower())
          if (x >= it.first && x <= it.last) mark_folded(x);
    }
    set.ascii[0] &= ~uint64_t(1);  // a set never matches NUL
  }
}

}  // namespace

bool re_program::set_test_slow(uint32_t s, uint32_t c) const {
  bool icase = flags & re_ignore_case;
  uint32_t lower = icase ? uint32_t(tool::to_lower(char32_t(c))) : c;
  for (const re_set_item& it : sets[s].items) {
    if (it.last < it.first) {
      if (re_class_test(it.first, lower)) return true;
    } else if (c >= it.first && c <= it.last) {
      return true;
    } else if (icase && re_range_has_lower(it.first, it.last, lower)) {
      return true;
    }
  }
  return false;
}

int re_compile(const char16_t* pattern, size_t length, int flags,
               std::unique_ptr<re_program>& program) {
  program.reset();
  auto made = std::make_unique<re_program>();
  try {
    parser parse(pattern, length, flags & (re_ignore_case | re_multiline), *made);
    int root = parse.parse_pattern();
    generator(parse.nodes, *made).emit_program(root);
    std::vector<bool> seen(made->code.size());
    if (!collect_first(*made, 4, seen, made->first_tests)) made->first_tests.clear();
    fill_ascii(*made);
    made->plan_first_scan();
  } catch (const compile_error& error) {
    return error.code;
  }
  program = std::move(made);
  return re_ok;
}

std::string re_listing(const re_program& p) {
  static const char* const names[] = {
      "MATCH", "ANY",       "ANYCHAR",  "BOL",   "CHAR",       "EOL",  "END",
      "JMP",   "LOOKAHEAD", "NLOOKAHEAD", "SAVE_START", "BACKREF", "COUNT", "COUNT_INIT",
      "SAVE_END", "SET",    "NSET",     "SPLIT", "WORDB",      "NWORDB"};
  std::string out;
  char line[96];
  for (size_t i = 0; i < p.code.size(); ++i) {
    const re_instr& in = p.code[i];
    const char* name = names[in.op];
    switch (in.op) {
      case op_SPLIT:
      case op_LOOKAHEAD:
      case op_NLOOKAHEAD:
      case op_COUNT_INIT: std::snprintf(line, sizeof line, "%zu %s %u %u\n", i, name, in.x, in.y); break;
      case op_CHAR:
      case op_JMP:
      case op_SAVE_START:
      case op_SAVE_END:
      case op_BACKREF:
      case op_SET:
      case op_NSET:
      case op_COUNT: std::snprintf(line, sizeof line, "%zu %s %u\n", i, name, in.x); break;
      default: std::snprintf(line, sizeof line, "%zu %s\n", i, name); break;
    }
    out += line;
  }
  return out;
}

}  // namespace vks
