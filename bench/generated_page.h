// A generated benchmark page: made by its generator, and also written to the file an environment
// variable names when it is set, for a look with tools/layoutdump or tools/render_page. Callers
// keep the result in a static, so that a run makes each page once.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

namespace bench_pages {

template <typename Generator>
std::string generated(const char* variable, Generator&& generate) {
  std::string page = std::forward<Generator>(generate)();
  if (const char* file = std::getenv(variable)) std::ofstream(file, std::ios::binary) << page;
  return page;
}

}  // namespace bench_pages
