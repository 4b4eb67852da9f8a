// tool::url: URL text split into its parts and put back together, relative URLs resolved and
// made, percent-encoding and decoding, and "file" / "home" URLs to and from local paths.
#pragma once

#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

class url {
 public:
  string source;  // the parsed text, every backslash turned into '/'
  string scheme;  // lower case, without ':'
  bool has_authority = false;  // the scheme was followed by "//"
  string host;                 // lower case; an IPv6 address without its brackets
  int port = 0;
  int default_port = 0;  // the scheme's default port, or 0; -1 for "data"
  string path;           // everything after the authority up to the query
  string query;          // after '?', without it
  string anchor;         // after '#', without it
  string user_name;      // percent-decoded
  string password;       // percent-decoded

  url() = default;
  explicit url(chars text) { parse(text); }

  // Splits the text into the parts; parsing always succeeds.
  bool parse(chars text);
  // The URL as text; the user name and password are never written.
  string to_string(bool no_anchor = false) const;

  bool is_absolute() const;
  bool is_file() const;
  // The path up to and including its last '/'; empty when no '/' follows its first character.
  string folder() const;
  string name_ext() const;
  string name() const;
  string ext() const;
  // The path, then '?' and the query when there is one: an HTTP request target.
  string path_and_query() const;

  // Resolves this URL in place against an absolute base.
  void absolute(const url& base);
  // A reference to this URL from the base.
  string relative_to(const url& base) const;

  // Percent-encoding with the URL set (a backslash becomes '/'); UTF-16 text as UTF-8.
  static string escape(chars text);
  static string escape(wchars text);
  // Percent-encoding of UTF-8 with the parameter set "-._~".
  static string escape_param(wchars text);
  // Percent-encoding of UTF-8 with the path set "/:-._~()[]!,".
  static string escape_path(wchars text);
  // Percent-decoding, the bytes read as UTF-8.
  static wstring unescape(chars text);
  // Percent-decoding to the bytes themselves.
  static string unescape_bytes(chars text);
  // True when the text holds a character that the URL set does not keep (or '+'); "data:" text
  // never needs escaping.
  static bool needs_escape(wchars text);

  // A local path as a URL: "/home/u/a b.htm" gives "file:///home/u/a%20b.htm"; a relative path
  // gives only its encoding.
  static wstring path_to_url(wchars path);
  // A "file://" or "home://" URL as a full local path; other text comes back unchanged.
  static wstring url_to_path(wchars text);
  // The folder of the running executable, with a trailing '/'.
  static string executable_folder();

 private:
  void parse_authority(chars authority);
  void append_query_anchor(string& out, bool no_anchor) const;
};

}  // namespace tool
