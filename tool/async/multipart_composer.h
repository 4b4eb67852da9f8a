// html::multipart_composer: writes a multipart/form-data body (text fields and files) into a
// request's data and sets the request's content type with the body's boundary.
#pragma once

#include "tool/slice.h"
#include "tool/string.h"

namespace html {

class request;

class multipart_composer {
 public:
  // Empties the request's data and sets its content type; the boundary is fresh for each body.
  explicit multipart_composer(request* rq);
  multipart_composer(const multipart_composer&) = delete;
  multipart_composer& operator=(const multipart_composer&) = delete;

  // A text field: the value goes out as UTF-8.
  void add_field(tool::chars name, tool::wchars value);
  // A file part; an empty or malformed MIME type is sent as application/octet-stream.
  void add_file(tool::chars name, tool::bytes data, tool::chars file_name, tool::chars mime_type);
  // Writes the closing delimiter; the composer adds nothing after it.
  void close();

  const tool::string& boundary() const { return boundary_; }

 private:
  void append(tool::chars text);
  void append_quoted(tool::chars text);
  void open_part();

  request* rq_;
  tool::string boundary_;
};

// A name or file name as it may stand between the double quotes of a part header: '"' is
// written as %22, CR as %0D and LF as %0A, so a name can never end the header early.
tool::string escape_part_header_name(tool::chars text);

// True for "type/subtype" made of token characters (RFC 7230) on both sides.
bool is_plain_mime_type(tool::chars text);

}  // namespace html
