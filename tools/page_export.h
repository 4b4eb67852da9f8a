// A loaded document written out as plain files a browser opens without the engine: the markup as
// it stands now (scripts left out, since their work is already in the tree), every style sheet it
// links or holds with the fonts and pictures those sheets name, and the pictures of its images,
// copied beside the page with their references rewritten to the copies.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace html {
class element;
}

namespace page_export {

// Every url(...) and @import target of the sheet text replaced by what `replace` answers for it
// (given the reference as written and whether it is an import); an empty answer keeps the
// reference. Comments and strings outside url() and @import are left as they are.
std::string rewrite_css(const std::string& text, const std::function<std::string(const std::string& ref, bool import)>& replace);

// The copies of one export: files under `folder`/res/, each fetched once by its absolute URL.
class resource_store {
 public:
  // The bytes at an absolute URL; false when they cannot be had.
  using fetcher = std::function<bool(const std::string& url, std::string& bytes)>;
  resource_store(std::string folder, fetcher fetch) : folder_(std::move(folder)), fetch_(std::move(fetch)) {}

  // The name under res/ of the copy of the file at the URL; empty when it cannot be fetched or
  // written. data: URLs and fragments are not copied (empty too).
  std::string file(const std::string& url);
  // The same for a style sheet, whose own references are resolved against its URL and rewritten
  // to their copies (imported sheets copied as sheets).
  std::string sheet(const std::string& url);
  // Sheet text from `base` with its references rewritten, for a copy that lives in `prefix`
  // ("res/" for the page, "" for a sheet under res/).
  std::string sheet_text(const std::string& text, const std::string& base, const std::string& prefix);

  // What could not be copied, one URL a line.
  const std::string& failures() const { return failures_; }
  // URL → name under res/ of everything copied.
  const std::map<std::string, std::string>& copies() const { return names_; }

 private:
  std::string copy(const std::string& url, bool as_sheet);
  std::string unique_name(const std::string& url);

  std::string folder_;
  fetcher fetch_;
  std::map<std::string, std::string> names_;
  std::map<std::string, bool> taken_;
  std::string failures_;
};

// The document of `root` as an HTML page for a browser: a doctype and a UTF-8 declaration first,
// no script elements, LINK sheets and IMG pictures pointing at their copies, STYLE content and
// style attributes with their references rewritten. Synthetic and engine-made elements write
// their content only, as the engine's own writer does.
std::string page_markup(html::element* root, resource_store& store);

// page_markup written as `folder`/index.html; false with `error` set when it cannot be written.
bool write_page(html::element* root, resource_store& store, const std::string& folder, std::string& error);

}  // namespace page_export
