// Parser of segment configuration files: bounded, line by line, a name with an optional "[n]" base
// offset, then an optional signed decimal size in pages.
#include "storage/db_segment_config.h"

#include <cstdio>

#include "storage/db_multi_file.h"

namespace {

constexpr size_t max_segments = 64;
constexpr size_t max_config_bytes = 1 << 20;
constexpr uint64_t max_pages = uint64_t(1) << 40;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view next_token(std::string_view& line) {
  size_t i = 0;
  while (i < line.size() && is_space(line[i])) ++i;
  size_t j = i;
  while (j < line.size() && !is_space(line[j])) ++j;
  std::string_view t = line.substr(i, j - i);
  line.remove_prefix(j);
  return t;
}

// A whole token as a signed decimal number; false when it is not one or is out of range.
bool parse_number(std::string_view t, int64_t* out) {
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  if (i == t.size()) return false;
  uint64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + uint64_t(t[i] - '0');
    if (v > (uint64_t(1) << 62)) return false;
  }
  *out = neg ? -int64_t(v) : int64_t(v);
  return true;
}

}  // namespace

const char* db_parse_segments(std::string_view text, db_segment_layout* layout) {
  *layout = db_segment_layout();
  bool previous_without_size = false;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    std::string_view name = next_token(line);
    if (name.empty()) continue;
    std::string_view size_text = next_token(line);
    int64_t size = 0;
    bool has_size = !size_text.empty();
    if (has_size && !parse_number(size_text, &size)) return "Invalid segment size";

    if (name == ".RaidBlockSize") {
      if (!has_size || size <= 0) return "Invalid segment size";
      if (layout->striped && !layout->segments.empty())
        return "segment size should not be specified for raid";
      layout->block_size = uint64_t(size);
      layout->striped = true;
      continue;
    }
    db_segment_layout::segment seg;
    // A trailing "[n]" gives the segment's base offset in its file.
    if (name.size() > 2 && name.back() == ']') {
      size_t open = name.rfind('[');
      int64_t base = 0;
      if (open != std::string_view::npos && open > 0 &&
          parse_number(name.substr(open + 1, name.size() - open - 2), &base)) {
        if (base < 0) return "Invalid segment size";
        seg.base = uint64_t(base);
        name = name.substr(0, open);
      }
    }
    seg.name = std::string(name);
    if (!has_size) {
      if (layout->segments.empty() && !layout->striped) {
        layout->striped = true;
      } else if (!layout->striped && previous_without_size) {
        return "Segment size was not specified";
      }
      previous_without_size = true;
    } else {
      if (layout->striped) return "segment size should not be specified for raid";
      if (size <= 0 || uint64_t(size) > max_pages) return "Invalid segment size";
      seg.size = uint64_t(size) * 4096;
      previous_without_size = false;
    }
    if (layout->segments.size() == max_segments) return "Too much segments";
    layout->segments.push_back(std::move(seg));
  }
  if (layout->segments.empty()) return "File should have at least one segment";
  return nullptr;
}

const char* db_open_segments(const char* config_path, unsigned flags, std::unique_ptr<dbFile>* out) {
  out->reset();
  std::FILE* f = std::fopen(config_path, "rb");
  if (!f) return "Failed to open database configuration file";
  std::string text(max_config_bytes + 1, '\0');
  size_t n = std::fread(text.data(), 1, text.size(), f);
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed || n > max_config_bytes) return "Failed to open database configuration file";
  text.resize(n);

  db_segment_layout layout;
  if (const char* err = db_parse_segments(text, &layout)) return err;

  std::vector<dbMultiFile::segment_entry> entries;
  for (auto& s : layout.segments) entries.push_back({s.name, s.size, s.base});
  std::unique_ptr<dbMultiFile> file;
  if (layout.striped && layout.segments.size() > 1) {
    file = std::make_unique<dbRaidFile>(layout.block_size);
    // Stripes that are not whole pages cannot be transferred unbuffered.
    if (layout.block_size % pal::direct_io_alignment) flags &= ~unsigned(dbFile::no_buffering);
  } else {
    file = std::make_unique<dbMultiFile>();
  }
  if (file->open_segments(entries, flags) != 0) return "Failed to create database file";
  *out = std::move(file);
  return nullptr;
}
