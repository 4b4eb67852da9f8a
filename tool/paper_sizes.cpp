// The paper-size table as a start-up global; its lengths are cleared at exit.
#include "tool/paper_sizes.h"

#include "tool/startup.h"
#include "tool/units.h"

namespace tool {

namespace {

constexpr size_t paper_count = 39;


template <size_t N>
constexpr paper_size row(const char (&name)[N], uint32_t unit, int32_t w, int32_t h) {
  return paper_size{name, uint32_t(N - 1), {w, unit}, {h, unit}};
}
template <size_t N>
constexpr paper_size inches(const char (&name)[N], int32_t w, int32_t h) {
  return row(name, unit_in, w, h);
}
template <size_t N>
constexpr paper_size mm(const char (&name)[N], int32_t w, int32_t h) {
  return row(name, unit_mm, w * 1000, h * 1000);
}

class paper_table {
 public:
  paper_size rows[paper_count] = {
      inches("letter", 8500, 11000),
      inches("legal", 8500, 14000),
      inches("c-sheet", 17000, 22000),
      inches("d-sheet", 22000, 34000),
      inches("e-sheet", 34000, 44000),
      inches("tabloid", 11000, 17000),
      inches("ledger", 17000, 11000),
      inches("statement", 5500, 8500),
      inches("executive", 7250, 10500),
      mm("a3", 297, 420),
      mm("a4", 210, 297),
      mm("a5", 148, 210),
      mm("b4", 250, 354),
      mm("b5", 182, 257),
      inches("folio", 8500, 13000),
      mm("quarto", 215, 275),
      inches("10x14", 10000, 14000),
      inches("10x17", 10000, 17000),
      inches("note", 8500, 11000),
      inches("envelope-9", 3875, 8875),
      inches("envelope-10", 4125, 9500),
      inches("envelope-11", 4500, 10375),
      inches("envelope-12", 4750, 11000),
      inches("envelope-14", 5000, 11500),
      mm("envelope-dl", 110, 220),
      mm("envelope-c5", 162, 229),
      mm("envelope-c3", 324, 458),
      mm("envelope-c4", 229, 324),
      mm("envelope-c6", 114, 162),
      mm("envelope-c65", 114, 229),
      mm("envelope-b4", 250, 353),
      mm("envelope-b5", 176, 250),
      mm("envelope-b6", 176, 125),
      mm("envelope-italy", 110, 230),
      inches("envelope-monarch", 3875, 7500),
      inches("envelope-personal", 3625, 6500),
      inches("fanfold-us", 14875, 11000),
      inches("fanfold-std-german", 8500, 12000),
      inches("fanfold-lgl-german", 8500, 13000),
  };

  paper_table() = default;
  paper_table(const paper_table&) = delete;
  paper_table& operator=(const paper_table&) = delete;
  ~paper_table() {
    for (paper_size& r : rows) r.width = r.height = paper_length{0, 0};
  }
};

paper_table table TOOL_STARTUP(paper_sizes);

}  // namespace

const paper_size* find_paper_size(chars name) {
  for (const paper_size& r : table.rows)
    if (chars(r.name, r.name_length) == name) return &r;
  return nullptr;
}

slice<paper_size> paper_sizes() { return slice<paper_size>(table.rows, paper_count); }

}  // namespace tool
