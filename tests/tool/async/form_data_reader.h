// A small reader of multipart/form-data bodies as a server reads them (RFC 7578): parts between
// "--boundary" lines, each with its header lines up to an empty line, its body up to the CR LF
// before the next delimiter, and the closing "--boundary--". The parameters of
// Content-Disposition are read in order as quoted strings. Used by the composer tests and the
// multipart fuzz target.
#pragma once

#include <string>
#include <vector>

namespace test {

struct form_part {
  std::string name, file_name, type, body;
  bool has_file_name = false;
};

namespace form_data_detail {

// Reads `; key="value"` pairs after "form-data"; false on anything else.
inline bool read_disposition(const std::string& line, form_part& p, std::string& error) {
  const std::string lead = "Content-Disposition: form-data";
  size_t at = lead.size();
  bool has_name = false;
  while (at < line.size()) {
    if (line.compare(at, 2, "; ") != 0) return error = "expected \"; \" in: " + line, false;
    at += 2;
    size_t eq = line.find("=\"", at);
    if (eq == std::string::npos) return error = "parameter without quoted value: " + line, false;
    std::string key = line.substr(at, eq - at);
    size_t end = line.find('"', eq + 2);
    if (end == std::string::npos) return error = "unterminated quoted value: " + line, false;
    std::string value = line.substr(eq + 2, end - eq - 2);
    at = end + 1;
    if (key == "name" && !has_name) {
      p.name = value;
      has_name = true;
    } else if (key == "filename" && has_name && !p.has_file_name) {
      p.file_name = value;
      p.has_file_name = true;
    } else {
      return error = "unexpected parameter " + key + " in: " + line, false;
    }
  }
  if (!has_name) return error = "no name in: " + line, false;
  return true;
}

}  // namespace form_data_detail

// Reads the parts of the body; false with `error` set when the body is malformed.
inline bool read_form_data(const std::string& body, const std::string& boundary, std::vector<form_part>& parts,
                           std::string& error) {
  parts.clear();
  const std::string delim = "--" + boundary;
  if (body.compare(0, delim.size() + 2, delim + "\r\n") != 0) return error = "no opening delimiter", false;
  size_t pos = delim.size() + 2;
  for (;;) {
    form_part p;
    size_t headers_end = body.find("\r\n\r\n", pos);
    if (headers_end == std::string::npos) return error = "no end of headers", false;
    bool has_disposition = false;
    for (size_t at = pos; at < headers_end + 2;) {
      size_t eol = body.find("\r\n", at);
      std::string line = body.substr(at, eol - at);
      at = eol + 2;
      if (line.rfind("Content-Disposition: form-data", 0) == 0 && !has_disposition) {
        if (!form_data_detail::read_disposition(line, p, error)) return false;
        has_disposition = true;
      } else if (line.rfind("Content-Type: ", 0) == 0 && p.type.empty()) {
        p.type = line.substr(14);
      } else {
        return error = "unexpected header line: " + line, false;
      }
    }
    if (!has_disposition) return error = "part without Content-Disposition", false;
    size_t body_start = headers_end + 4;
    size_t next = body.find("\r\n" + delim, body_start);
    if (next == std::string::npos) return error = "unterminated part", false;
    p.body = body.substr(body_start, next - body_start);
    parts.push_back(p);
    pos = next + 2 + delim.size();
    if (body.compare(pos, 2, "--") == 0) {
      if (body.substr(pos) != "--\r\n\r\n") return error = "bytes after the closing delimiter", false;
      return true;
    }
    if (body.compare(pos, 2, "\r\n") != 0) return error = "delimiter not followed by CR LF", false;
    pos += 2;
  }
}

}  // namespace test
