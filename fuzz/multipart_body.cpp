// Fuzzes multipart/form-data bodies: the input, split at NUL bytes, gives parts as groups of five
// (kind, name, file name, MIME type, value). Each body must read back through the RFC 7578 reader
// with every part in order: names and file names escaped ('"' %22, CR %0D, LF %0A), MIME types
// kept only when they are type/subtype in token characters, values unchanged (fields as UTF-8).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tool/async/form_data_reader.h"
#include "tool/async/multipart_composer.h"
#include "tool/async/request.h"

namespace {

std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"')
      out += "%22";
    else if (c == '\r')
      out += "%0D";
    else if (c == '\n')
      out += "%0A";
    else
      out += c;
  }
  return out;
}

bool token_char(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return c != 0 && std::string("!#$%&'*+-.^_`|~").find(char(c)) != std::string::npos;
}

std::string sent_type(const std::string& t) {
  size_t slash = t.find('/');
  bool plain = slash != std::string::npos && slash > 0 && slash + 1 < t.size() &&
               t.find('/', slash + 1) == std::string::npos;
  for (size_t i = 0; plain && i < t.size(); ++i)
    if (i != slash && !token_char((unsigned char)t[i])) plain = false;
  return plain ? t : "application/octet-stream";
}

// Each byte of the value is one UTF-16 unit below 256; UTF-8 gives one or two bytes.
std::string utf8_of_bytes(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

tool::chars ch(const std::string& s) { return tool::chars(s.data(), s.size()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::vector<std::string> tokens(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      tokens.emplace_back();
    else
      tokens.back() += char(data[i]);
  }
  struct given {
    bool file;
    std::string name, file_name, type, value;
  };
  std::vector<given> parts;
  for (size_t i = 0; i + 5 <= tokens.size() && parts.size() < 64; i += 5)
    parts.push_back({!tokens[i].empty() && (tokens[i][0] & 1), tokens[i + 1], tokens[i + 2], tokens[i + 3],
                     tokens[i + 4]});
  if (parts.empty()) return 0;

  tool::handle<html::request> rq(new html::request(tool::chars("http://127.0.0.1/"), html::DATA_RAW));
  std::string boundary;
  {
    html::multipart_composer mc(rq);
    boundary.assign(mc.boundary().c_str(), mc.boundary().length());
    for (const given& g : parts) {
      if (g.file) {
        mc.add_file(ch(g.name), tool::bytes(reinterpret_cast<const tool::byte*>(g.value.data()), g.value.size()),
                    ch(g.file_name), ch(g.type));
      } else {
        std::u16string wide(g.value.begin(), g.value.end());
        for (size_t k = 0; k < wide.size(); ++k) wide[k] = char16_t((unsigned char)g.value[k]);
        mc.add_field(ch(g.name), tool::wchars(wide.data(), wide.size()));
      }
    }
    mc.close();
  }
  std::string body(rq->data.begin(), rq->data.end());
  std::vector<test::form_part> read;
  std::string error;
  if (!test::read_form_data(body, boundary, read, error)) std::abort();
  if (read.size() != parts.size()) std::abort();
  for (size_t i = 0; i < parts.size(); ++i) {
    const given& g = parts[i];
    const test::form_part& r = read[i];
    if (r.name != escaped(g.name) || r.has_file_name != g.file) std::abort();
    if (g.file) {
      if (r.file_name != escaped(g.file_name) || r.type != sent_type(g.type) || r.body != g.value) std::abort();
    } else {
      if (r.type != "text/plain; charset=utf-8" || r.body != utf8_of_bytes(g.value)) std::abort();
    }
  }
  return 0;
}
