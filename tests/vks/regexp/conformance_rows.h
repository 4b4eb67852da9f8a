// Patterns and texts where this engine and PCRE2 mean the same: no \s, \w, \a, \0, {,m} or
// {n,0}, no back reference to a group that may be unset, no NUL or line separator in a text.
#pragma once

#include "vks/regexp/re_program.h"

namespace vks {

struct conformance_row {
  const char16_t* pattern;
  const char16_t* text;
  int flags = 0;
};

inline const conformance_row conformance_rows[] = {
    // literals and the search loop
    {u"abc", u"xxabcxx"},
    {u"abc", u"ababab"},
    {u"", u"abc"},
    {u"b", u"aaaaaaaaaaaaab"},
    {u"needle", u"haystack with a needle in it"},
    {u"]}-,", u"a]}-,"},
    {u"\u00e9t\u00e9", u"un \u00e9t\u00e9 chaud"},
    {u"\U0001F600b", u"a\U0001F600b"},
    // alternation by priority
    {u"a|ab", u"ab"},
    {u"ab|a", u"ab"},
    {u"cat|dog|bird", u"a bird and a dog"},
    {u"(a|ab)(c|bcd)(d*)", u"abcd"},
    {u"x(y|z|)w", u"xw xzw"},
    // quantifiers, greedy and lazy
    {u"a*", u"aaab"},
    {u"a*?b", u"aaab"},
    {u"a+", u"baaa"},
    {u"a+?", u"baaa"},
    {u"ba?c", u"bc bac"},
    {u"ba??c", u"bac"},
    {u"a{3}", u"aa aaaa"},
    {u"a{2,}", u"a aaaaa"},
    {u"a{2,3}", u"aaaaa"},
    {u"a{2,3}?", u"aaaaa"},
    {u"(ab){2,}?c", u"abababc"},
    {u"(?:a|b){1,3}c", u"babac"},
    {u"^(?:ab|a){2}b$", u"aab"},
    {u"^(?:ab|a){2}b$", u"ab"},
    {u"^(?:(?:x){2}y){3}$", u"xxyxxyxxy"},
    {u"(a*){2}(b)", u"aab"},
    {u"(a|b)*c", u"ababc"},
    {u"(a+)+b", u"aaab"},
    {u"((a)|b)+", u"ab"},
    {u"(a)|(b)", u"b"},
    {u"(?:(a)|b)+", u"ab"},
    // groups, back references, lookaheads
    {u"(a)(b)(c)", u"abc"},
    {u"((a)(b))", u"ab"},
    {u"(a)\\1", u"aa"},
    {u"(a+)b\\1", u"aaabaa"},
    {u"(abc)x\\1", u"abcxab abcxabc"},
    {u"(a)(?:b)(c)\\2", u"abcc"},
    {u"a(?=b)", u"acab"},
    {u"a(?!b)", u"abac"},
    {u"(?=(a+))a", u"aaa"},
    {u"(?!(x))a", u"a"},
    {u"foo(?=bar)bar", u"foobar"},
    {u"(?=a)(?=ab)abc", u"abc"},
    // sets and classes
    {u"[abc]+", u"xxcabz"},
    {u"[^abc]+", u"abxyzc"},
    {u"[a-z]+", u"ABCdefGHI"},
    {u"[a-]+", u"-a-b"},
    {u"[-a]+", u"b-a"},
    {u"[a-c-e]+", u"xa-eb"},
    {u"[\\d]+", u"ab123c"},
    {u"\\d+", u"x2024y"},
    {u"\\D+", u"12ab3"},
    {u"[\\x41-\\x43]+", u"xABCD"},
    {u"\\x41\\x42", u"AB"},
    {u"[\\]]", u"a]"},
    {u"[.]", u"a.b"},
    {u"a.c", u"abc a-c"},
    {u"\\.", u"a.b"},
    {u"[\u00e0-\u00ff]+", u"caf\u00e9s"},
    {u"\\bfoo\\b", u"afoo foo"},
    {u"\\Boo", u"oo foo"},
    {u"o\\b", u"foo bar"},
    // anchors
    {u"^a", u"ba"},
    {u"a$", u"aba"},
    {u"^$", u""},
    {u"^abc$", u"abc"},
    {u"^b", u"ab", re_multiline},
    // ignore case
    {u"abc", u"xABC", re_ignore_case},
    {u"[a-c]+", u"xCbA", re_ignore_case},
    {u"[^a-c]+", u"ABCdef", re_ignore_case},
    {u"(a)\\1", u"aA", re_ignore_case},
    {u"k", u"\u212a", re_ignore_case},
    {u"\u00c9t\u00c9", u"\u00e9t\u00e9", re_ignore_case},
    {u"hello|world", u"Say HELLO", re_ignore_case},
};

}  // namespace vks
