// Bytes as a sequence of constraints and edit variables over up to 12 variables, added to one
// solver: every add ends (no hang), and after each one every accepted required constraint holds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tool/solver/solver.h"

namespace tc = tool::constraints;

namespace {

struct reader {
  const uint8_t* data;
  size_t size, at = 0;
  bool more() const { return at < size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  int small() { return int(int8_t(byte())); }
};

struct kept {
  std::vector<std::pair<int, double>> terms;
  double constant;
  tc::relation op;
};

bool holds(const kept& k, const std::vector<tc::variable>& vars) {
  double v = k.constant, scale = std::fabs(k.constant);
  for (auto [i, c] : k.terms) {
    v += c * vars[i].value();
    scale += std::fabs(c * vars[i].value());
  }
  double tolerance = 1e-6 * (1.0 + scale);
  switch (k.op) {
    case tc::relation::equal: return std::fabs(v) <= tolerance;
    case tc::relation::greater_equal: return v >= -tolerance;
    case tc::relation::less_equal: return v <= tolerance;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const double strengths[] = {tc::strength::required, tc::strength::strong,
                                     tc::strength::medium, tc::strength::weak, 0.9, 0.5, 0.0};
  reader in{data, size};
  int n = 1 + in.byte() % 12;
  std::vector<tc::variable> vars;
  for (int i = 0; i < n; ++i) vars.push_back(tc::variable::create());
  tc::solver s;
  std::vector<kept> required;
  for (int step = 0; step < 64 && in.more(); ++step) {
    uint8_t head = in.byte();
    double strength = strengths[(head >> 2) % std::size(strengths)];
    try {
      if ((head & 3) == 3) {
        const tc::variable& v = vars[in.byte() % n];
        if (!s.has_edit_variable(v) && strength < tc::strength::required)
          s.add_edit_variable(v, strength);
      } else {
        kept k{{}, double(in.small()) * 4, static_cast<tc::relation>(head & 3)};
        int terms = 1 + in.byte() % 4;
        tc::expression e(k.constant);
        for (int t = 0; t < terms; ++t) {
          int i = in.byte() % n;
          double c = double(in.small()) / 8;
          k.terms.emplace_back(i, c);
          e += c * vars[i];
        }
        s.add_constraint(tc::constraint(e, k.op, strength));
        if (strength >= tc::strength::required) required.push_back(k);
      }
    } catch (const tc::unsatisfiable_constraint&) {
      // refused: the solver is as it was
    } catch (const std::runtime_error&) {
      std::abort();  // small systems must never break down numerically
    }
    s.update_variables();
    for (const kept& k : required)
      if (!holds(k, vars)) std::abort();
  }
  return 0;
}
