// The page loading the dump tools share: a headless view that serves file: URLs from disk,
// velkin: URLs from the built-in archive and data: URLs, a page's default arguments from its leading comment,
// parsing a page file into a document shown by that view, and the view's messages as text.
#pragma once

#include <string>
#include <vector>

#include "html/dom/document.h"
#include "html/view/view.h"

namespace page_loader {

// The whole file in `out`; false when it cannot be read.
bool read_file(const std::string& path, std::string& out);

// Serves file: URLs from disk, velkin: URLs from the built-in archive and the bytes of data: URLs;
// anything else fails.
// Answers true: every request is answered.
bool serve_request(html::request* rq);

// A view whose loader is serve_request.
class page_view : public html::view {
 public:
  bool load_data(html::request* rq) override;
};

// The words after "TOOL:" in a leading "<!-- TOOL: ... -->" comment (up to the end of that
// line), none when the page does not open with such a comment.
std::vector<std::string> page_arguments(const std::string& page, const std::string& tool);

// A page file parsed into a document of its own, attached to and shown by the view, its URL the
// file's absolute file: URL. Call within a current_view_scope of the view; unbind when done.
struct loaded_page {
  tool::handle<html::document> doc;
  std::string url;
};
loaded_page parse_page(html::view* view, const std::string& path, const std::string& text);

// The view's messages, one "! text" line each, with the page's folder left out of the text so
// that the output does not depend on where the checkout is.
std::string messages_text(html::view* view, const std::string& page_url);

// The dump's end: `out` to stdout, or with `update` written to the page's golden file (".out");
// the tool's exit code.
int emit_dump(const std::string& out, const std::string& page_path, bool update, const char* tool);

}  // namespace page_loader
