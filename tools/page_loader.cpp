// The page loading the dump tools share.
#include "tools/page_loader.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gool/engine_archive.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/tags.h"
#include "tool/async/request.h"
#include "tool/data_url.h"
#include "tool/utf8.h"

namespace page_loader {

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream bytes;
  bytes << in.rdbuf();
  out = bytes.str();
  return true;
}

bool page_view::load_data(html::request* rq) { return serve_request(rq); }

bool serve_request(html::request* rq) {
  std::string url(rq->url.c_str(), rq->url.length());
  std::string data;
  bool found = false;
  if (url.rfind("file://", 0) == 0) {
    found = read_file(url.substr(7), data);
  } else if (url.rfind("velkin:", 0) == 0) {
    tool::wstring name(tool::chars(url.data() + 7, url.size() - 7));
    tool::bytes item = html::engine_archive_item(name.view());
    found = item.length != 0;
    data.assign(reinterpret_cast<const char*>(item.start), item.length);
  } else if (url.rfind("data:", 0) == 0) {
    tool::string media;
    tool::array<tool::byte> bytes;
    found = tool::parse_data_url(tool::chars(url.data() + 5, url.size() - 5), media, bytes);
    if (found) {
      rq->content_type = media;
      data.assign(reinterpret_cast<const char*>(bytes.begin()), bytes.size());
    }
  }
  if (found) rq->append_data(tool::bytes(reinterpret_cast<const tool::byte*>(data.data()), data.size()));
  rq->done(found ? 200 : 404);
  return true;
}

std::vector<std::string> page_arguments(const std::string& page, const std::string& tool) {
  size_t at = page.find("<!--");
  size_t text = page.find_first_not_of(" \t\r\n");
  if (at == std::string::npos || at != text) return {};
  size_t end = page.find("-->", at);
  std::string body = page.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
  std::string key = tool + ":";
  size_t found = body.find(key);
  if (found == std::string::npos) return {};
  size_t from = found + key.size();
  size_t eol = body.find('\n', from);
  std::istringstream in(body.substr(from, eol == std::string::npos ? std::string::npos : eol - from));
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

loaded_page parse_page(html::view* view, const std::string& path, const std::string& text) {
  char resolved[PATH_MAX];
  std::string absolute = realpath(path.c_str(), resolved) ? resolved : path;
  loaded_page out;
  out.url = "file://" + absolute;
  tool::chars url(out.url.data(), out.url.size());
  out.doc = new html::document(url, html::tag::t_html);
  out.doc->attach_view(view);
  view->root_element = out.doc.ptr();
  html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(text.data()), text.size()), url);
  html::parse_html(view, in, out.doc, nullptr, nullptr);
  out.doc->load_state = 1;  // loaded, as the view marks the documents it loads: style changes may animate
  return out;
}

std::string messages_text(html::view* view, const std::string& page_url) {
  std::string folder = page_url.substr(0, page_url.rfind('/') + 1);
  std::string out;
  for (const html::view::message& m : view->messages) {
    tool::string t = tool::to_utf8(m.text.view());
    std::string text(t.c_str(), t.length());
    for (size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
    while (!text.empty() && text.back() == '\n') text.pop_back();
    out += "! " + text + "\n";
  }
  return out;
}

int emit_dump(const std::string& out, const std::string& page_path, bool update, const char* tool) {
  if (!update) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
  }
  std::string golden = page_path.substr(0, page_path.rfind('.')) + ".out";
  std::ofstream file(golden, std::ios::binary);
  file << out;
  if (!file) {
    std::fprintf(stderr, "%s: cannot write %s\n", tool, golden.c_str());
    return 1;
  }
  return 0;
}

}  // namespace page_loader
