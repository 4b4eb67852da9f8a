// URLs: parsing and composing, resolution against a base, relative references, percent-encoding
// and decoding, and local paths.
#include "tool/url.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tool/utf8.h"

namespace {

using tool::url;

std::string s(const tool::string& t) { return std::string(t.c_str(), t.length()); }
std::string s(const tool::wstring& t) { return s(tool::to_utf8(t.view())); }
tool::wstring w(const char* utf8) { return tool::from_utf8(tool::chars(utf8)); }

TEST(Url, ParseAndCompose) {
  struct row {
    const char* text;
    const char* scheme;
    const char* host;
    int port, default_port;
    const char* path;
    const char* query;
    const char* anchor;
    bool absolute;
    const char* composed;
  } rows[] = {
      {"http://H:8080/a/b.htm?x=1#top", "http", "h", 8080, 80, "/a/b.htm", "x=1", "top", true,
       "http://h:8080/a/b.htm?x=1#top"},
      {"http://u:p%20w@H:8080/a/b.htm?x=1#top", "http", "h", 8080, 80, "/a/b.htm", "x=1", "top",
       true, "http://h:8080/a/b.htm?x=1#top"},
      {"http://h", "http", "h", 80, 80, "/", "", "", true, "http://h/"},
      {"http://h?x=1", "http", "h", 80, 80, "/", "x=1", "", true, "http://h/?x=1"},
      {"http://h#a?b", "http", "h", 80, 80, "/", "", "a?b", true, "http://h/#a?b"},
      {"HTTPS://h/", "https", "h", 443, 443, "/", "", "", true, "https://h/"},
      {"https://h:443/", "https", "h", 443, 443, "/", "", "", true, "https://h/"},
      {"http://h:0/", "http", "h", 80, 80, "/", "", "", true, "http://h/"},
      {"http://h:x/", "http", "h", 80, 80, "/", "", "", true, "http://h/"},
      // Port digits saturate instead of overflowing.
      {"http://h:99999999999999/", "http", "h", 2147483647, 80, "/", "", "", true,
       "http://h:2147483647/"},
      {"http://[::1]:8080/x", "http", "::1", 8080, 80, "/x", "", "", true, "http://[::1]:8080/x"},
      {"ws://h:81/chat", "ws", "h", 81, 0, "/chat", "", "", true, "ws://h/chat"},
      {"C:\\dir\\a.htm", "file", "", 0, 0, "C:/dir/a.htm", "", "", true, "file:C:/dir/a.htm"},
      {"file:///C:/x.htm", "file", "", 0, 0, "//C:/x.htm", "", "", true, "file:////C:/x.htm"},
      {"file:////C:/x.htm", "file", "", 0, 0, "//C:/x.htm", "", "", true, "file:////C:/x.htm"},
      {"file://C:/x.htm?q#a", "file", "", 0, 0, "C:/x.htm?q", "", "a", true,
       "file://C:/x.htm?q#a"},
      {"file://server/share", "file", "", 0, 0, "//server/share", "", "", true,
       "file:////server/share"},
      {"file://////x", "file", "", 0, 0, "////x", "", "", true, "file://////x"},
      {"a/b.htm", "", "", 0, 0, "a/b.htm", "", "", false, "file://a/b.htm"},
      {"data:text/plain,abc?x#y", "data", "", -1, -1, "text/plain,abc?x#y", "", "", true,
       "data:text/plain,abc?x#y"},
      {"urn:isbn:123", "urn", "", 0, 0, "isbn:123", "", "", false, "urn:isbn:123"},
      {"url:http://h/x", "http", "h", 80, 80, "/x", "", "", true, "http://h/x"},
      {"mailto:a@b.c?subject=x", "mailto", "", 0, 0, "a@b.c", "subject=x", "", false,
       "mailto:a@b.c?subject=x"},
      {"res:main.htm", "res", "", 0, 0, "main.htm", "", "", false, "res:main.htm"},
      {"", "", "", 0, 0, "", "", "", false, ""},
  };
  for (const row& r : rows) {
    url u(tool::chars(r.text));
    SCOPED_TRACE(r.text);
    EXPECT_EQ(s(u.scheme), r.scheme);
    EXPECT_EQ(s(u.host), r.host);
    EXPECT_EQ(u.port, r.port);
    EXPECT_EQ(u.default_port, r.default_port);
    EXPECT_EQ(s(u.path), r.path);
    EXPECT_EQ(s(u.query), r.query);
    EXPECT_EQ(s(u.anchor), r.anchor);
    EXPECT_EQ(u.is_absolute(), r.absolute);
    EXPECT_EQ(s(u.to_string()), r.composed);
    // What an absolute URL composes to parses to the same parts again.
    if (!r.absolute) continue;
    url again(u.to_string().view());
    EXPECT_EQ(s(again.path), s(u.path));
    EXPECT_EQ(s(again.host), s(u.host));
  }
}

TEST(Url, CredentialsAreDecodedAndNeverComposed) {
  url u(tool::chars("http://user:pa%20ss@H:8080/a/b.htm?x=1#top"));
  EXPECT_EQ(s(u.user_name), "user");
  EXPECT_EQ(s(u.password), "pa ss");
  EXPECT_EQ(s(u.to_string(true)), "http://h:8080/a/b.htm?x=1");
  EXPECT_EQ(s(u.source), "http://user:pa%20ss@H:8080/a/b.htm?x=1#top");
  EXPECT_EQ(s(url(tool::chars("a\\b")).source), "a/b");
}

TEST(Url, PathParts) {
  struct row {
    const char* text;
    const char* folder;
    const char* name_ext;
    const char* name;
    const char* ext;
    const char* path_and_query;
  } rows[] = {
      {"http://h/d/a.b.htm?q=1#x", "/d/", "a.b.htm", "a.b", "htm", "/d/a.b.htm?q=1"},
      {"http://h/a.htm", "", "a.htm", "a", "htm", "/a.htm"},
      {"http://h/d/.profile", "/d/", ".profile", "", "profile", "/d/.profile"},
      {"http://h/d/", "/d/", "", "", "", "/d/"},
      {"name", "", "name", "name", "", "name"},
  };
  for (const row& r : rows) {
    url u(tool::chars(r.text));
    SCOPED_TRACE(r.text);
    EXPECT_EQ(s(u.folder()), r.folder);
    EXPECT_EQ(s(u.name_ext()), r.name_ext);
    EXPECT_EQ(s(u.name()), r.name);
    EXPECT_EQ(s(u.ext()), r.ext);
    EXPECT_EQ(s(u.path_and_query()), r.path_and_query);
  }
  EXPECT_TRUE(url(tool::chars("a/b.htm")).is_file());
  EXPECT_TRUE(url(tool::chars("file:///x")).is_file());
  EXPECT_FALSE(url(tool::chars("http://h/x")).is_file());
}

TEST(Url, Resolve) {
  struct row {
    const char* relative;
    const char* base;
    const char* result;
  } rows[] = {
      {"../x.htm", "http://h/a/b/c.htm", "http://h/a/x.htm"},
      {"?q", "http://h/a/b.htm", "http://h/a/?q"},
      {"x.htm#top", "http://h:81/a/b.htm", "http://h:81/a/x.htm#top"},
      {"/root/./y/../z/", "http://h/a/b.htm", "http://h/root/z/"},
      {"../../../x", "http://h/a/b.htm", "http://h/x"},
      {"http://other/x", "http://h/a/b.htm", "http://other/x"},
      {"https:x", "http://h/a/b.htm", "https:x"},  // another scheme stays as it is
      {"http:x", "http://h/a/b.htm", "http://h/a/x"},
      {"sub/a b.htm", "file:///home/u/", "file:///home/u/sub/a b.htm"},
  };
  for (const row& r : rows) {
    url u(tool::chars(r.relative));
    u.absolute(url(tool::chars(r.base)));
    EXPECT_EQ(s(u.to_string()), r.result) << r.relative << " against " << r.base;
  }
}

TEST(Url, RelativeTo) {
  struct row {
    const char* target;
    const char* base;
    const char* result;
  } rows[] = {
      {"http://h/a/d/e.htm", "http://h/a/b/c.htm", "../d/e.htm"},
      {"http://h/a/", "http://h/a/b.htm", "."},
      {"http://h/A/B/x.htm", "http://h/a/b/c.htm", "x.htm"},  // ASCII case does not matter
      {"http://h/a/b/c.htm?q#t", "http://h/a/b/c.htm", "?q#t"},
      {"http://h/a/b/c/d.htm", "http://h/a/b.htm", "b/c/d.htm"},
      {"http://h/x.htm", "http://h/a/b/c.htm", "/x.htm"},
      {"http://h/", "http://h/a/b.htm", "/"},
      {"http://other/a.htm", "http://h/a.htm", "http://other/a.htm"},
      {"https://h/a.htm", "http://h/a.htm", "https://h/a.htm"},
  };
  for (const row& r : rows) {
    url t(tool::chars(r.target));
    EXPECT_EQ(s(t.relative_to(url(tool::chars(r.base)))), r.result)
        << r.target << " from " << r.base;
  }
}

TEST(Url, Escaping) {
  EXPECT_EQ(s(url::escape(w("a b/ü").view())), "a%20b/%C3%BC");
  EXPECT_EQ(s(url::escape_param(w("a b/ü").view())), "a%20b%2F%C3%BC");
  EXPECT_EQ(s(url::escape_path(w("/a b(1)~,!\"").view())), "/a%20b(1)~,!%22");
  EXPECT_EQ(s(url::escape(tool::chars("a\\b+c?d=e&f#g{}"))), "a/b+c?d=e&f#g%7B%7D");
  EXPECT_EQ(s(url::escape(tool::chars(""))), "");

  struct row {
    const char* text;
    bool needs;
  } rows[] = {
      {"http://h/a.htm?x=1&y=2#z", false}, {"a b", true}, {"a+b", true},
      {"data:a b+ü", false},              {"ü", true},   {"a\"b", true},
  };
  for (const row& r : rows) EXPECT_EQ(url::needs_escape(w(r.text).view()), r.needs) << r.text;
}

TEST(Url, Unescape) {
  struct row {
    const char* text;
    const char* result;
  } rows[] = {
      {"100%%", "100%"},  {"%zz", "%zz"},   {"a%", "a%"},      {"a%4", "a%4"},
      {"%41%62", "Ab"},  {"%C3%BC", "ü"},  {"%z%41", "%z%41"}, {"a+b", "a+b"},
      {"%%41", "%41"},   {"", ""},
  };
  for (const row& r : rows) EXPECT_EQ(s(url::unescape(tool::chars(r.text))), r.result) << r.text;
}

TEST(Url, LocalPaths) {
  EXPECT_EQ(s(url::path_to_url(w("/home/u/a b.htm").view())), "file:///home/u/a%20b.htm");
  // A backslash is part of a file name: encoded, and read back as itself.
  EXPECT_EQ(s(url::path_to_url(w("dir\\a b.htm").view())), "dir%5Ca%20b.htm");
  EXPECT_EQ(s(url::path_to_url(w("/pages/a\\b.htm").view())), "file:///pages/a%5Cb.htm");
  EXPECT_EQ(s(url::url_to_path(w("file:///pages/a%5Cb.htm").view())), "/pages/a\\b.htm");
  EXPECT_EQ(s(url::url_to_path(w("file:///pages/a\\b.htm").view())), "/pages/a\\b.htm");
  EXPECT_EQ(s(url::path_to_url(w("file://x y").view())), "file://x y");
  EXPECT_EQ(s(url::url_to_path(w("file:///home/u/a%20b.htm").view())), "/home/u/a b.htm");
  EXPECT_EQ(s(url::url_to_path(w("file:///home/u/./x/../%C3%BC.htm").view())), "/home/u/ü.htm");
  EXPECT_EQ(s(url::url_to_path(w("http://h/x").view())), "http://h/x");

  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  EXPECT_EQ(s(url::url_to_path(w("file://rel/a.htm").view())), std::string(cwd) + "/rel/a.htm");

  std::string folder = s(url::executable_folder());
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(s(url::url_to_path(w("home://res/a%20b.css").view())), folder + "res/a b.css");

  std::string longer(5000, 'x');
  EXPECT_EQ(s(url::url_to_path(w(("file:///" + longer).c_str()).view())), "");
}

}  // namespace
