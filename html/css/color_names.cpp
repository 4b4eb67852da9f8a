// The colour names, sorted by their bytes for binary search.
#include "html/css/color_names.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "tool/color_word.h"

namespace gool {

namespace {

struct color_name {
  const char* name;
  uint32_t value;  // 0xTTBBGGRR, or 0xFF0000nn for system colour code nn
};

constexpr uint32_t sys(uint32_t code) { return 0xFF000000 | code; }

constexpr color_name names[] = {
    {"activecaption", sys(2)},
    {"activecaptiontext", sys(9)},
    {"aliceblue", 0x00FFF8F0},
    {"antiquewhite", 0x00D7EBFA},
    {"appworkspace", sys(12)},
    {"aqua", 0x00FFFF00},
    {"aquamarine", 0x00D4FF7F},
    {"azure", 0x00FFFFF0},
    {"beige", 0x00DCF5F5},
    {"bisque", 0x00C4E4FF},
    {"black", 0x00000000},
    {"blanchedalmond", 0x00CDEBFF},
    {"blue", 0x00FF0000},
    {"blueviolet", 0x00E22B8A},
    {"brown", 0x002A2AA5},
    {"burlywood", 0x0087B8DE},
    {"cadetblue", 0x00A09E5F},
    {"chartreuse", 0x0000FF7F},
    {"chocolate", 0x001E69D2},
    {"coral", 0x00507FFF},
    {"cornflowerblue", 0x00ED9564},
    {"cornsilk", 0x00DCF8FF},
    {"crimson", 0x003C14DC},
    {"currentcolor", sys(3)},
    {"cyan", 0x00FFFF00},
    {"darkblue", 0x008B0000},
    {"darkcyan", 0x008B8B00},
    {"darkgoldenrod", 0x000B86B8},
    {"darkgray", 0x00A9A9A9},
    {"darkgreen", 0x00006400},
    {"darkkhaki", 0x006BB7BD},
    {"darkmagenta", 0x008B008B},
    {"darkolivegreen", 0x002F6B55},
    {"darkorange", 0x00008CFF},
    {"darkorchid", 0x00CC3299},
    {"darkred", 0x0000008B},
    {"darksalmon", 0x007A96E9},
    {"darkseagreen", 0x008FBC8F},
    {"darkslateblue", 0x008B3D48},
    {"darkslategray", 0x004F4F2F},
    {"darkturquoise", 0x00D1CE00},
    {"darkviolet", 0x00D30094},
    {"deeppink", 0x009314FF},
    {"deepskyblue", 0x00FFBF00},
    {"desktopbackground", sys(40)},
    {"dimgray", 0x00696969},
    {"dodgerblue", 0x00FF901E},
    {"feldspar", 0x007592D1},
    {"firebrick", 0x002222B2},
    {"floralwhite", 0x00F0FAFF},
    {"forestgreen", 0x00228B22},
    {"fuchsia", 0x00FF00FF},
    {"gainsboro", 0x00DCDCDC},
    {"ghostwhite", 0x00FFF8F8},
    {"gold", 0x0000D7FF},
    {"goldenrod", 0x0020A5DA},
    {"gray", 0x00808080},
    {"graytext", sys(17)},
    {"green", 0x00008000},
    {"greenyellow", 0x002FFFAD},
    {"grey", 0x00808080},
    {"gridcolor", sys(37)},
    {"highlight", sys(13)},
    {"highlighttext", sys(14)},
    {"honeydew", 0x00F0FFF0},
    {"hotpink", 0x00B469FF},
    {"inactivecaption", sys(28)},
    {"inactivecaptiontext", sys(19)},
    {"indianred", 0x005C5CCD},
    {"indigo", 0x0082004B},
    {"infobackground", sys(24)},
    {"infotext", sys(23)},
    {"invert", sys(33)},
    {"ivory", 0x00F0FFFF},
    {"khaki", 0x008CE6F0},
    {"lavender", 0x00FAE6E6},
    {"lavenderblush", 0x00F5F0FF},
    {"lawngreen", 0x0000FC7C},
    {"lemonchiffon", 0x00CDFAFF},
    {"lightblue", 0x00E6D8AD},
    {"lightcoral", 0x008080F0},
    {"lightcyan", 0x00FFFFE0},
    {"lightgoldenrodyellow", 0x00D2FAFA},
    {"lightgreen", 0x0090EE90},
    {"lightgrey", 0x00D3D3D3},
    {"lightpink", 0x00C1B6FF},
    {"lightsalmon", 0x007AA0FF},
    {"lightseagreen", 0x00AAB220},
    {"lightskyblue", 0x00FACE87},
    {"lightslateblue", 0x00FF7084},
    {"lightslategray", 0x00998877},
    {"lightsteelblue", 0x00DEC4B0},
    {"lightyellow", 0x00E0FFFF},
    {"lime", 0x0000FF00},
    {"limegreen", 0x0032CD32},
    {"linen", 0x00E6F0FA},
    {"magenta", 0x00FF00FF},
    {"maroon", 0x00000080},
    {"mediumaquamarine", 0x00AACD66},
    {"mediumblue", 0x00CD0000},
    {"mediumorchid", 0x00D355BA},
    {"mediumpurple", 0x00D87093},
    {"mediumseagreen", 0x0071B33C},
    {"mediumslateblue", 0x00EE687B},
    {"mediumspringgreen", 0x009AFA00},
    {"mediumturquoise", 0x00CCD148},
    {"mediumvioletred", 0x008515C7},
    {"menuhighlight", sys(34)},
    {"menuhighlighttext", sys(35)},
    {"midnightblue", 0x00701919},
    {"mintcream", 0x00FAFFF5},
    {"mistyrose", 0x00E1E4FF},
    {"moccasin", 0x00B5E4FF},
    {"navajowhite", 0x00ADDEFF},
    {"navy", 0x00800000},
    {"oldlace", 0x00E6F5FD},
    {"olive", 0x00008080},
    {"olivedrab", 0x00238E6B},
    {"orange", 0x0000A5FF},
    {"orangered", 0x000045FF},
    {"orchid", 0x00D670DA},
    {"palegoldenrod", 0x00AAE8EE},
    {"palegreen", 0x0098FB98},
    {"paleturquoise", 0x00EEEEAF},
    {"palevioletred", 0x009370D8},
    {"papayawhip", 0x00D5EFFF},
    {"peachpuff", 0x00B9DAFF},
    {"peru", 0x003F85CD},
    {"pink", 0x00CBC0FF},
    {"plum", 0x00DDA0DD},
    {"powderblue", 0x00E6E0B0},
    {"purple", 0x00800080},
    {"red", 0x000000FF},
    {"rosybrown", 0x008F8FBC},
    {"royalblue", 0x00E16941},
    {"saddlebrown", 0x0013458B},
    {"salmon", 0x007280FA},
    {"sandybrown", 0x0060A4F4},
    {"scrollbar", sys(31)},
    {"seagreen", 0x00578B2E},
    {"seashell", 0x00EEF5FF},
    {"sienna", 0x002D52A0},
    {"silver", 0x00C0C0C0},
    {"skyblue", 0x00EBCE87},
    {"slateblue", 0x00CD5A6A},
    {"slategray", 0x00908070},
    {"snow", 0x00FAFAFF},
    {"springgreen", 0x007FFF00},
    {"steelblue", 0x00B48246},
    {"tan", 0x008CB4D2},
    {"teal", 0x00808000},
    {"thistle", 0x00D8BFD8},
    {"threeddarkshadow", sys(21)},
    {"threedface", sys(15)},
    {"threedhighlight", sys(20)},
    {"threedlight", sys(22)},
    {"threedlightshadow", sys(32)},
    {"threedshadow", sys(16)},
    {"threedtext", sys(18)},
    {"tomato", 0x004763FF},
    {"transparent", 0xFFFFFFFF},
    {"turquoise", 0x00D0E040},
    {"violet", 0x00EE82EE},
    {"violetred", 0x009020D0},
    {"wheat", 0x00B3DEF5},
    {"white", 0x00FFFFFF},
    {"whitesmoke", 0x00F5F5F5},
    {"window", sys(5)},
    {"window-accent-color", sys(38)},
    {"window-accent-text-color", sys(39)},
    {"windowborder", sys(36)},
    {"windowtext", sys(8)},
    {"yellow", 0x0000FFFF},
    {"yellowgreen", 0x0032CD9A},};

}  // namespace

bool color_name_lookup(tool::chars name, uint64_t& word) {
  if (name.length < 3 || name.length > 24 || std::memchr(name.start, 0, name.length)) return false;
  char key[25];
  std::memcpy(key, name.start, name.length);
  key[name.length] = 0;
  const color_name* end = std::end(names);
  const color_name* it = std::lower_bound(
      std::begin(names), end, key, [](const color_name& n, const char* k) { return std::strcmp(n.name, k) < 0; });
  if (it == end || std::strcmp(it->name, key) != 0) return false;
  uint32_t v = it->value;
  word = v >> 24 == 0xFF && (v & 0xFF) <= 0x30 && (v & 0x00FFFF00) == 0 ? color_word::special(v & 0xFF)
                                                                          : uint64_t(v);
  return true;
}

size_t color_name_count() { return std::size(names); }
const char* color_name_at(size_t n) { return n < std::size(names) ? names[n].name : nullptr; }

}  // namespace gool
