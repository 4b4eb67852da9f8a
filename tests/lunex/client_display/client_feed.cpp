// The three posts of the client's test feed and their pictures.
#include "tests/lunex/client_display/client_feed.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "tools/png_io.h"

namespace client_feed {

namespace {

struct post {
  const char *title, *picture, *author, *date, *content;
  uint32_t colour;
};

constexpr post posts[] = {
    {"Harbour lights open the season", "harbour.png", "Ann Ortega", "2026-03-14T09:30:00Z",
     "<p>The <b>harbour</b> front lit up on Friday.</p>", 0x2e6fb5},
    {"A new office in Lisbon", "office.png", "Bo Lindqvist", "2026-05-02T16:05:00Z",
     "<p>We opened our <i>third</i> office.</p><ul><li>Twelve desks</li><li>One very old lift</li></ul>"
     "<p><a href=\"/nowhere\">Read the old announcement</a></p>",
     0xc9862a},
    {"Release 2 is out", "release.png", "Chen Wu", "2025-12-24T08:00:00Z",
     "<p>Faster start-up and a calmer update check.</p>", 0x3c9a4e},
};

// A post's picture: a colour with a white band, so that each post's picture is told apart at a
// glance; written to `file` and given as its PNG bytes.
std::string post_picture(const std::string& file, uint32_t rgb) {
  png_io::picture p;
  p.width = 240;
  p.height = 135;
  p.pixels.assign(size_t(p.width) * size_t(p.height), 0xFF000000u | rgb);
  for (int y = 55; y < 80; ++y)
    for (int x = 0; x < p.width; ++x) p.pixels[size_t(y) * size_t(p.width) + size_t(x)] = 0xFFFFFFFFu;
  png_io::write(file, p);
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string serve_posts(loopback::server& server, const std::string& base, const std::string& folder) {
  std::string feed = "[";
  for (const post& p : posts) {
    loopback::response picture;
    picture.content_type = "image/png";
    picture.body = post_picture(folder + "/" + p.picture, p.colour);
    server.route("GET", std::string("/images/") + p.picture, picture);
    if (feed.size() > 1) feed += ",";
    std::string content;
    for (const char* c = p.content; *c; ++c) content += *c == '"' ? std::string("\\\"") : std::string(1, *c);
    feed += std::string("\n  {\"title\": \"") + p.title + "\", \"image\": \"" + base + "/images/" + p.picture +
            "\", \"author\": \"" + p.author + "\", \"createdAt\": \"" + p.date + "\", \"content\": \"" + content +
            "\"}";
  }
  return feed + "\n]";
}

}  // namespace client_feed
