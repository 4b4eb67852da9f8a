// The charset table (117 names), the converters standing for its code pages, and conversion
// through them: UTF-8 with the engine's own codec, UTF-16 directly, the rest through ICU.
#include "tool/async/charsets.h"

#include <unicode/ucnv.h>

#include "tool/utf8.h"

namespace tool {

namespace {

struct charset_row {
  const char* name;
  uint32_t code_page;
};

constexpr charset_row charset_rows[] = {
    {"asmo-708", 708},
    {"big5", 950},
    {"cp1026", 1026},
    {"cp866", 866},
    {"cp870", 870},
    {"csiso2022jp", 50221},
    {"dos-720", 720},
    {"dos-862", 862},
    {"ebcdic-cp-us", 37},
    {"euc-cn", 51936},
    {"euc-jp", 51932},
    {"euc-kr", 51949},
    {"gb2312", 936},
    {"gbk", 936},
    {"hz-gb-2312", 52936},
    {"ibm437", 437},
    {"ibm737", 737},
    {"ibm775", 775},
    {"ibm850", 850},
    {"ibm852", 852},
    {"ibm857", 857},
    {"ibm861", 861},
    {"ibm869", 869},
    {"iso-2022-jp", 50222},
    {"iso-2022-kr", 50225},
    {"iso-8859-1", 1252},
    {"iso-8859-15", 28605},
    {"iso-8859-2", 28592},
    {"iso-8859-3", 28593},
    {"iso-8859-4", 28594},
    {"iso-8859-5", 28595},
    {"iso-8859-6", 28596},
    {"iso-8859-7", 28597},
    {"iso-8859-8", 28598},
    {"iso-8859-8-i", 38598},
    {"iso-8859-9", 28599},
    {"johab", 1361},
    {"koi8-r", 20866},
    {"koi8-u", 21866},
    {"ks_c_5601-1987", 949},
    {"macintosh", 10000},
    {"shift_jis", 932},
    {"us-ascii", 1252},
    {"utf-16", 65002},
    {"utf-7", 65000},
    {"utf-8", 65001},
    {"windows-1250", 1250},
    {"windows-1251", 1251},
    {"windows-1252", 1252},
    {"windows-1253", 1253},
    {"windows-1254", 1254},
    {"windows-1255", 1255},
    {"windows-1256", 1256},
    {"windows-1257", 1257},
    {"windows-1258", 1258},
    {"windows-874", 874},
    {"x-chinese-cns", 20000},
    {"x-chinese-eten", 20002},
    {"x-ebcdic-arabic", 20420},
    {"x-ebcdic-cp-us-euro", 1140},
    {"x-ebcdic-cyrillicrussian", 20880},
    {"x-ebcdic-cyrillicserbianbulgarian", 21025},
    {"x-ebcdic-denmarknorway", 20277},
    {"x-ebcdic-denmarknorway-euro", 1142},
    {"x-ebcdic-finlandsweden", 20278},
    {"x-ebcdic-finlandsweden-euro", 1143},
    {"x-ebcdic-france-euro", 1147},
    {"x-ebcdic-germany", 20273},
    {"x-ebcdic-germany-euro", 1141},
    {"x-ebcdic-greek", 20423},
    {"x-ebcdic-greekmodern", 875},
    {"x-ebcdic-hebrew", 20424},
    {"x-ebcdic-icelandic", 20871},
    {"x-ebcdic-icelandic-euro", 1149},
    {"x-ebcdic-international-euro", 1148},
    {"x-ebcdic-italy", 20280},
    {"x-ebcdic-italy-euro", 1144},
    {"x-ebcdic-japaneseandjapaneselatin", 50939},
    {"x-ebcdic-japaneseandkana", 50930},
    {"x-ebcdic-japaneseanduscanada", 50931},
    {"x-ebcdic-japanesekatakana", 20290},
    {"x-ebcdic-koreanandkoreanextended", 50933},
    {"x-ebcdic-koreanextended", 20833},
    {"x-ebcdic-simplifiedchinese", 50935},
    {"x-ebcdic-spain", 20284},
    {"x-ebcdic-spain-euro", 1145},
    {"x-ebcdic-thai", 20838},
    {"x-ebcdic-traditionalchinese", 50937},
    {"x-ebcdic-turkish", 20905},
    {"x-ebcdic-uk", 20285},
    {"x-ebcdic-uk-euro", 1146},
    {"x-europa", 29001},
    {"x-ia5", 20105},
    {"x-ia5-german", 20106},
    {"x-ia5-norwegian", 20108},
    {"x-ia5-swedish", 20107},
    {"x-iscii-as", 57006},
    {"x-iscii-be", 57003},
    {"x-iscii-de", 57002},
    {"x-iscii-gu", 57010},
    {"x-iscii-ka", 57008},
    {"x-iscii-ma", 57009},
    {"x-iscii-or", 57007},
    {"x-iscii-pa", 57011},
    {"x-iscii-ta", 57004},
    {"x-iscii-te", 57005},
    {"x-mac-arabic", 10004},
    {"x-mac-ce", 10029},
    {"x-mac-chinesesimp", 10008},
    {"x-mac-chinesetrad", 10002},
    {"x-mac-cyrillic", 10007},
    {"x-mac-greek", 10006},
    {"x-mac-hebrew", 10005},
    {"x-mac-icelandic", 10079},
    {"x-mac-japanese", 10001},
    {"x-mac-korean", 10003},
    {"x-mac-turkish", 10081},
};

constexpr const char* charset_row_names[] = {
    "asmo-708",
    "big5",
    "cp1026",
    "cp866",
    "cp870",
    "csiso2022jp",
    "dos-720",
    "dos-862",
    "ebcdic-cp-us",
    "euc-cn",
    "euc-jp",
    "euc-kr",
    "gb2312",
    "gbk",
    "hz-gb-2312",
    "ibm437",
    "ibm737",
    "ibm775",
    "ibm850",
    "ibm852",
    "ibm857",
    "ibm861",
    "ibm869",
    "iso-2022-jp",
    "iso-2022-kr",
    "iso-8859-1",
    "iso-8859-15",
    "iso-8859-2",
    "iso-8859-3",
    "iso-8859-4",
    "iso-8859-5",
    "iso-8859-6",
    "iso-8859-7",
    "iso-8859-8",
    "iso-8859-8-i",
    "iso-8859-9",
    "johab",
    "koi8-r",
    "koi8-u",
    "ks_c_5601-1987",
    "macintosh",
    "shift_jis",
    "us-ascii",
    "utf-16",
    "utf-7",
    "utf-8",
    "windows-1250",
    "windows-1251",
    "windows-1252",
    "windows-1253",
    "windows-1254",
    "windows-1255",
    "windows-1256",
    "windows-1257",
    "windows-1258",
    "windows-874",
    "x-chinese-cns",
    "x-chinese-eten",
    "x-ebcdic-arabic",
    "x-ebcdic-cp-us-euro",
    "x-ebcdic-cyrillicrussian",
    "x-ebcdic-cyrillicserbianbulgarian",
    "x-ebcdic-denmarknorway",
    "x-ebcdic-denmarknorway-euro",
    "x-ebcdic-finlandsweden",
    "x-ebcdic-finlandsweden-euro",
    "x-ebcdic-france-euro",
    "x-ebcdic-germany",
    "x-ebcdic-germany-euro",
    "x-ebcdic-greek",
    "x-ebcdic-greekmodern",
    "x-ebcdic-hebrew",
    "x-ebcdic-icelandic",
    "x-ebcdic-icelandic-euro",
    "x-ebcdic-international-euro",
    "x-ebcdic-italy",
    "x-ebcdic-italy-euro",
    "x-ebcdic-japaneseandjapaneselatin",
    "x-ebcdic-japaneseandkana",
    "x-ebcdic-japaneseanduscanada",
    "x-ebcdic-japanesekatakana",
    "x-ebcdic-koreanandkoreanextended",
    "x-ebcdic-koreanextended",
    "x-ebcdic-simplifiedchinese",
    "x-ebcdic-spain",
    "x-ebcdic-spain-euro",
    "x-ebcdic-thai",
    "x-ebcdic-traditionalchinese",
    "x-ebcdic-turkish",
    "x-ebcdic-uk",
    "x-ebcdic-uk-euro",
    "x-europa",
    "x-ia5",
    "x-ia5-german",
    "x-ia5-norwegian",
    "x-ia5-swedish",
    "x-iscii-as",
    "x-iscii-be",
    "x-iscii-de",
    "x-iscii-gu",
    "x-iscii-ka",
    "x-iscii-ma",
    "x-iscii-or",
    "x-iscii-pa",
    "x-iscii-ta",
    "x-iscii-te",
    "x-mac-arabic",
    "x-mac-ce",
    "x-mac-chinesesimp",
    "x-mac-chinesetrad",
    "x-mac-cyrillic",
    "x-mac-greek",
    "x-mac-hebrew",
    "x-mac-icelandic",
    "x-mac-japanese",
    "x-mac-korean",
    "x-mac-turkish",
};

struct converter_row {
  uint32_t code_page;
  const char* converter;
};

// Sorted by code page. Code pages missing here (Johab, CNS, ETEN, IA5, Europa, some EBCDIC and
// Mac pages) have no converter on this platform.
constexpr converter_row converter_rows[] = {
    {37, "ibm-37"},
    {437, "ibm-437"},
    {708, "ASMO-708"},
    {720, "ibm-720"},
    {737, "ibm-737"},
    {775, "ibm-775"},
    {850, "ibm-850"},
    {852, "ibm-852"},
    {857, "ibm-857"},
    {861, "ibm-861"},
    {862, "ibm-862"},
    {866, "ibm-866"},
    {869, "ibm-869"},
    {870, "ibm-870"},
    {874, "windows-874"},
    {875, "ibm-875"},
    {932, "windows-932"},
    {936, "windows-936"},
    {949, "windows-949"},
    {950, "windows-950"},
    {1026, "ibm-1026"},
    {1140, "ibm-1140"},
    {1141, "ibm-1141"},
    {1142, "ibm-1142"},
    {1143, "ibm-1143"},
    {1144, "ibm-1144"},
    {1145, "ibm-1145"},
    {1146, "ibm-1146"},
    {1147, "ibm-1147"},
    {1148, "ibm-1148"},
    {1149, "ibm-1149"},
    {1250, "windows-1250"},
    {1251, "windows-1251"},
    {1252, "windows-1252"},
    {1253, "windows-1253"},
    {1254, "windows-1254"},
    {1255, "windows-1255"},
    {1256, "windows-1256"},
    {1257, "windows-1257"},
    {1258, "windows-1258"},
    {10000, "macintosh"},
    {10006, "x-mac-greek"},
    {10007, "x-mac-cyrillic"},
    {10029, "x-mac-centraleurroman"},
    {10081, "x-mac-turkish"},
    {20273, "ibm-273"},
    {20277, "ibm-277"},
    {20278, "ibm-278"},
    {20280, "ibm-280"},
    {20284, "ibm-284"},
    {20285, "ibm-285"},
    {20290, "ibm-290"},
    {20420, "ibm-420"},
    {20424, "ibm-424"},
    {20838, "ibm-838"},
    {20866, "KOI8-R"},
    {20871, "ibm-871"},
    {21025, "ibm-1025"},
    {21866, "KOI8-U"},
    {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},
    {28605, "ISO-8859-15"},
    {38598, "ISO-8859-8-I"},
    {50221, "ISO-2022-JP"},
    {50222, "ISO-2022-JP"},
    {50225, "ISO-2022-KR"},
    {50930, "ibm-930"},
    {50931, "ibm-931"},
    {50933, "ibm-933"},
    {50935, "ibm-935"},
    {50937, "ibm-937"},
    {50939, "ibm-939"},
    {51932, "EUC-JP"},
    {51936, "GB2312"},
    {51949, "EUC-KR"},
    {52936, "HZ"},
    {57002, "ISCII,version=0"},
    {57003, "ISCII,version=1"},
    {57004, "ISCII,version=5"},
    {57005, "ISCII,version=6"},
    {57006, "ISCII,version=1"},
    {57007, "ISCII,version=4"},
    {57008, "ISCII,version=7"},
    {57009, "ISCII,version=8"},
    {57010, "ISCII,version=3"},
    {57011, "ISCII,version=2"},
    {65000, "UTF-7"},
};

constexpr size_t longest_name = 33;

template <typename C>
uint32_t code_page_of(slice<C> name) {
  if (name.length == 0 || name.length > longest_name) return 0;
  char lower[longest_name];
  for (size_t i = 0; i < name.length; ++i) {
    C c = name[i];
    if (c >= C('A') && c <= C('Z')) c = C(c - C('A') + C('a'));
    if (c <= 0 || c > 0x7E) return 0;
    lower[i] = char(c);
  }
  chars key(lower, name.length);
  for (const charset_row& row : charset_rows)
    if (chars(row.name) == key) return row.code_page;
  return 0;
}

class converter {
 public:
  explicit converter(const char* name) {
    UErrorCode err = U_ZERO_ERROR;
    handle = ucnv_open(name, &err);
    if (U_FAILURE(err)) handle = nullptr;
  }
  ~converter() {
    if (handle) ucnv_close(handle);
  }
  converter(const converter&) = delete;
  converter& operator=(const converter&) = delete;
  UConverter* handle;
};

void decode_utf16(bytes data, wstring& out) {
  bool big_endian = false;
  if (data.length >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
    big_endian = true;
    data.advance(2);
  } else if (data.length >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    data.advance(2);
  }
  array<char16_t> units;
  units.reserve(data.length / 2 + 1);
  for (size_t i = 0; i + 1 < data.length; i += 2)
    units.push(big_endian ? char16_t(data[i] << 8 | data[i + 1]) : char16_t(data[i + 1] << 8 | data[i]));
  if (data.length % 2) units.push(char16_t(0xFFFD));  // a dangling odd byte
  out = wstring(units.head(), units.size());
}

void encode_utf16(wchars text, array<byte>& out) {
  out.reserve(out.size() + text.length * 2);
  for (char16_t u : text) {
    out.push(byte(u & 0xFF));
    out.push(byte(u >> 8));
  }
}

}  // namespace

uint32_t charset_code_page_by_table(chars charset) { return code_page_of(charset); }
uint32_t charset_code_page_by_table(wchars charset) { return code_page_of(charset); }

const char* code_page_converter(uint32_t code_page) {
  size_t lo = 0, hi = sizeof converter_rows / sizeof converter_rows[0];
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (converter_rows[mid].code_page < code_page)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < sizeof converter_rows / sizeof converter_rows[0] && converter_rows[lo].code_page == code_page)
    return converter_rows[lo].converter;
  return nullptr;
}

// Converts through the code page's ICU converter, characters it lacks becoming '?': once to
// measure, once into `buffer`; `n` receives the length. False when the page has no converter.
template <typename T, typename Convert>
bool convert_measured(uint32_t code_page, array<T>& buffer, int32_t& n, Convert convert) {
  const char* name = code_page_converter(code_page);
  if (!name) return false;
  converter conv(name);
  if (!conv.handle) return false;
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setSubstString(conv.handle, u"?", 1, &err);
  err = U_ZERO_ERROR;
  n = convert(conv.handle, nullptr, 0, err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return false;
  buffer.size(ptrdiff_t(n) + 1);
  err = U_ZERO_ERROR;
  n = convert(conv.handle, &buffer[0], n + 1, err);
  return U_SUCCESS(err);
}

bool decode_bytes(bytes data, wstring& out, chars charset) {
  uint32_t cp = charset_code_page_by_table(charset);
  if (cp == 0) return false;
  if (cp == code_page_utf8) {
    out = from_utf8(data);
    return true;
  }
  if (cp == code_page_utf16) {
    decode_utf16(data, out);
    return true;
  }
  if (data.length > size_t(INT32_MAX)) return false;
  const char* src = reinterpret_cast<const char*>(data.start);
  array<char16_t> units;
  int32_t n = 0;
  if (!convert_measured(cp, units, n, [&](UConverter* c, char16_t* dst, int32_t room, UErrorCode& err) {
        return ucnv_toUChars(c, dst, room, src, int32_t(data.length), &err);
      }))
    return false;
  out = wstring(units.head(), size_t(n));
  return true;
}

bool encode_wide(wchars text, array<byte>& out, chars charset) {
  uint32_t cp = charset_code_page_by_table(charset);
  if (cp == 0) return false;
  if (cp == code_page_utf8) {
    text.to_utf8(out);
    return true;
  }
  if (cp == code_page_utf16) {
    encode_utf16(text, out);
    return true;
  }
  if (text.length > size_t(INT32_MAX)) return false;
  array<char> encoded;
  int32_t n = 0;
  if (!convert_measured(cp, encoded, n, [&](UConverter* c, char* dst, int32_t room, UErrorCode& err) {
        return ucnv_fromUChars(c, dst, room, text.start, int32_t(text.length), &err);
      }))
    return false;
  out.append(reinterpret_cast<const byte*>(encoded.head()), size_t(n));
  return true;
}

slice<const char*> charset_names() {
  return slice<const char*>(charset_row_names, sizeof charset_row_names / sizeof charset_row_names[0]);
}

}  // namespace tool
