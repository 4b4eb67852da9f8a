// The multipart/form-data body writer (RFC 7578 layout with CR LF line ends).
#include "tool/async/multipart_composer.h"

#include <cstring>

#include "tool/async/request.h"
#include "tool/unique_id.h"
#include "tool/utf8.h"

namespace html {

namespace {

constexpr char BOUNDARY_PREFIX[] = "----------b-glade-";
constexpr char DEFAULT_MIME[] = "application/octet-stream";

tool::chars lit(const char* s) { return tool::chars(s, strlen(s)); }

bool is_token_char(char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != 0;
}

}  // namespace

tool::string escape_part_header_name(tool::chars text) {
  tool::string out;
  for (size_t i = 0; i < text.length; ++i) {
    char c = text[i];
    if (c == '"')
      out += lit("%22");
    else if (c == '\r')
      out += lit("%0D");
    else if (c == '\n')
      out += lit("%0A");
    else
      out += c;
  }
  return out;
}

bool is_plain_mime_type(tool::chars text) {
  size_t slash = text.length;
  for (size_t i = 0; i < text.length; ++i) {
    if (text[i] == '/') {
      if (slash != text.length) return false;
      slash = i;
    } else if (!is_token_char(text[i])) {
      return false;
    }
  }
  return slash != 0 && slash < text.length && slash + 1 < text.length;
}

multipart_composer::multipart_composer(request* rq) : rq_(rq) {
  boundary_ = tool::string(BOUNDARY_PREFIX);
  boundary_ += tool::unique_id();
  rq_->data.size(0);
  rq_->content_type = tool::string::format("multipart/form-data; boundary=%s", boundary_.c_str());
}

void multipart_composer::append(tool::chars text) {
  rq_->data.append(reinterpret_cast<const tool::byte*>(text.start), text.length);
}

void multipart_composer::append_quoted(tool::chars text) {
  append(lit("\""));
  tool::string escaped = escape_part_header_name(text);
  append(escaped.view());
  append(lit("\""));
}

void multipart_composer::open_part() {
  append(lit("--"));
  append(boundary_.view());
  append(lit("\r\n"));
}

void multipart_composer::add_field(tool::chars name, tool::wchars value) {
  open_part();
  append(lit("Content-Disposition: form-data; name="));
  append_quoted(name);
  append(lit("\r\n"));
  append(lit("Content-Type: text/plain; charset=utf-8\r\n"));
  append(lit("\r\n"));
  tool::string utf8 = tool::to_utf8(value);
  append(utf8.view());
  append(lit("\r\n"));
}

void multipart_composer::add_file(tool::chars name, tool::bytes data, tool::chars file_name,
                                  tool::chars mime_type) {
  open_part();
  append(lit("Content-Disposition: form-data; name="));
  append_quoted(name);
  append(lit("; filename="));
  append_quoted(file_name);
  append(lit("\r\n"));
  append(lit("Content-Type: "));
  append(is_plain_mime_type(mime_type) ? mime_type : lit(DEFAULT_MIME));
  append(lit("\r\n"));
  append(lit("\r\n"));
  rq_->data.append(data.start, data.length);
  append(lit("\r\n"));
}

void multipart_composer::close() {
  append(lit("--"));
  append(boundary_.view());
  append(lit("--\r\n\r\n"));
  boundary_ = tool::string();
}

}  // namespace html
