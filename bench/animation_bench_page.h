// The generated page of the animation benchmark: 2,000 tiles in 40 rows of 50, a fixed seed
// deciding which tile does what. "mover" tiles (1,000 of them) transition their colour, width
// and transform once the class "on" is switched on; "spinner" tiles (200) run one of four
// keyframe animations for ever; the rest stand still. Transitions last long enough (30 s and
// more) that none ends while the benchmark runs; the keyframe durations differ so that their
// segments fall due on different ticks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace animation_page {

inline constexpr int elements = 2000, movers = 1000, spinners = 200;

inline const char* sheet() {
  return R"(html, body { margin: 0; padding: 0; background-color: #ffffff }
body { font-family: DejaVu Sans; font-size: 12px; color: #202020 }
.row { display: block; margin: 1px 0; height: 22px; white-space: nowrap }
.tile { display: inline-block; width: 16px; height: 16px; margin: 1px; background-color: #e0e8f0;
        border: 1px solid #8090a0; font-size: 10px }
.mover { color: #203060; background-color: #d0e4f4 }
.mover.t30 { transition: color 30s linear, width 30s ease, transform 30s ease-in-out }
.mover.t45 { transition: color 45s ease-out, width 45s linear, transform 45s ease }
.mover.t60 { transition: color 60s ease-in, width 60s ease-in-out, transform 60s linear }
.mover.on { color: #c03020; width: 22px; transform: rotate(20deg) scale(1.2) }
@keyframes pulse { 0% { background-color: #f0d0d0 } 50% { background-color: #d0f0d0 } 100% { background-color: #d0d0f0 } }
@keyframes swing { from { transform: rotate(-15deg) } to { transform: rotate(15deg) } }
@keyframes breathe { from { width: 12px; height: 14px } to { width: 20px; height: 18px } }
@keyframes drift { 0% { transform: translate(0px, 0px) } 50% { transform: translate(6px, 2px) } 100% { transform: translate(0px, 4px) } }
.spinner { background-color: #f4f0d0 }
.k0 { animation: pulse 1300ms linear infinite alternate }
.k1 { animation: swing 900ms ease-in-out infinite alternate }
.k2 { animation: breathe 1700ms ease infinite }
.k3 { animation: drift 2100ms linear infinite reverse }
)";
}

// The page: `elements` tiles in rows of 50; `movers` of them marked "mover" with one of three
// transition sets, `spinners` marked "spinner" with one of four keyframe classes, chosen by the
// seed. Every tile has an id "e<index>" and holds a letter.
struct generated {
  std::string markup;
  std::vector<int> movers;  // the indexes of the mover tiles
};

inline generated page(uint32_t seed = 20261218) {
  std::mt19937 rng(seed);
  std::vector<int> role(elements, 0);
  for (int i = 0; i < movers; ++i) role[size_t(i)] = 1;
  for (int i = movers; i < movers + spinners; ++i) role[size_t(i)] = 2;
  std::shuffle(role.begin(), role.end(), rng);
  static const char* transitions[] = {"t30", "t45", "t60"};
  static const char* keyframes[] = {"k0", "k1", "k2", "k3"};
  generated g;
  std::string& out = g.markup;
  out = "<html><head><style>";
  out += sheet();
  out += "</style></head><body>";
  for (int i = 0; i < elements; ++i) {
    if (i % 50 == 0) out += i ? "</div><div class=\"row\">" : "<div class=\"row\">";
    std::string cls = "tile";
    if (role[size_t(i)] == 1) {
      cls += std::string(" mover ") + transitions[rng() % 3];
      g.movers.push_back(i);
    }
    if (role[size_t(i)] == 2) cls += std::string(" spinner ") + keyframes[rng() % 4];
    out += "<span id=\"e" + std::to_string(i) + "\" class=\"" + cls + "\">";
    out += char('a' + rng() % 26);
    out += "</span>";
  }
  out += "</div></body></html>";
  return g;
}

}  // namespace animation_page
