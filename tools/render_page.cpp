// render_page PAGE.html WIDTH HEIGHT OUT.png [--ppi N] [--print] [--scroll X,Y] [--select SELECTOR]: a
// page loaded as the dump tools load it, with the media variables of a window of WIDTH x HEIGHT
// ("screen", or "print" with --print), laid out at that size in an offscreen view, scrolled,
// its selected elements' content made the view's selection, painted through the view's paint
// entry on white and written as a PNG.
//
// With --frames START:END:STEP [--toggle SELECTOR CLASS@MS]... the view's clock runs by hand: each
// frame is written as OUT-<ms>.png (OUT without its ".png") and the values of the animated
// properties of every animating element are printed per frame. --update writes those values to
// the page's golden file (the page's name with ".out") instead; --expect compares them with it and
// compares every frame that has a reference picture next to the page (the page's name with
// "-<ms>.png") pixel by pixel, within 2 per channel; it fails on the first difference.
//
// Without --frames, --expect compares the picture with the reference beside the page (the page's
// name with ".png") within 2 per channel, and --update writes that reference instead.
//
// Given only PAGE.html and OUT.png, the size and options come from the page's leading comment
// "<!-- render_page: WIDTH HEIGHT [OPTIONS] -->", and the command line's options follow them.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "tools/page_loader.h"
#include "tools/page_render.h"
#include "tools/png_io.h"

namespace {

std::string without_png(const std::string& path) {
  const std::string ext = ".png";
  if (path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0)
    return path.substr(0, path.size() - ext.size());
  return path;
}

int run_frames(const std::string& page, const std::string& out_png, const page_render::options& opts, bool update,
               bool expect) {
  tool::handle<d2d::application> app = d2d::create_application();
  const std::string prefix = without_png(out_png);
  const std::string reference_prefix = page.substr(0, page.rfind('.')) + "-";
  std::string failure;
  page_render::frames_result r;
  bool ok = page_render::render_frames(
      app.ptr(), page, opts,
      [&](uint32_t ms, const png_io::picture& picture) {
        std::string error;
        std::string file = prefix + "-" + std::to_string(ms) + ".png";
        if (!png_io::write(file, picture, &error)) {
          std::fprintf(stderr, "render_page: cannot write %s: %s\n", file.c_str(), error.c_str());
          return false;
        }
        png_io::picture reference;
        std::string ref_file = reference_prefix + std::to_string(ms) + ".png";
        if (expect && failure.empty() && png_io::read(ref_file, reference)) {
          std::string diff = png_io::first_difference(picture, reference);
          if (!diff.empty()) failure = "frame " + file + " differs from " + ref_file + " at " + diff;
        }
        return true;
      },
      r);
  if (!r.messages.empty()) std::fputs(r.messages.c_str(), stderr);
  if (!ok) {
    std::fprintf(stderr, "render_page: %s\n", r.error.c_str());
    return 1;
  }
  if (expect) {
    std::string golden;
    std::string golden_file = page.substr(0, page.rfind('.')) + ".out";
    if (!page_loader::read_file(golden_file, golden)) {
      std::fprintf(stderr, "render_page: cannot read %s\n", golden_file.c_str());
      return 1;
    }
    if (golden != r.values) {
      std::fprintf(stderr, "render_page: the values differ from %s (--update rewrites it):\n%s",
                   golden_file.c_str(), r.values.c_str());
      return 1;
    }
    if (!failure.empty()) {
      std::fprintf(stderr, "render_page: %s\n", failure.c_str());
      return 1;
    }
    return 0;
  }
  return page_loader::emit_dump(r.values, page, update, "render_page");
}

// The single picture against the reference beside the page, or written as that reference.
int compare_with_reference(const std::string& page, const png_io::picture& picture, bool update) {
  const std::string reference_file = page.substr(0, page.rfind('.')) + ".png";
  std::string error;
  if (update) {
    if (png_io::write(reference_file, picture, &error)) return 0;
    std::fprintf(stderr, "render_page: cannot write %s: %s\n", reference_file.c_str(), error.c_str());
    return 1;
  }
  png_io::picture reference;
  if (!png_io::read(reference_file, reference)) {
    std::fprintf(stderr, "render_page: cannot read %s (--update writes it)\n", reference_file.c_str());
    return 1;
  }
  std::string diff = png_io::first_difference(picture, reference);
  if (diff.empty()) return 0;
  std::fprintf(stderr, "render_page: the picture differs from %s at %s\n", reference_file.c_str(), diff.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* usage =
      "usage: render_page PAGE.html [WIDTH HEIGHT] OUT.png [--ppi N] [--print] [--scroll X,Y] [--select SELECTOR]\n"
      "       [--frames START:END:STEP [--toggle SELECTOR CLASS@MS]... [--update | --expect]]\n";
  std::vector<std::string> words(argv + 1, argv + argc), positional;
  bool update = false, expect = false;
  std::vector<std::string> rest;
  for (const std::string& w : words) {
    if (w == "--update") update = true;
    else if (w == "--expect") expect = true;
    else rest.push_back(w);
  }
  page_render::options opts;
  std::string error;
  if (!page_render::parse_arguments(rest, opts, positional, error)) {
    std::fprintf(stderr, "render_page: %s\n%s", error.c_str(), usage);
    return 2;
  }
  if (positional.size() == 2) {
    // The size and options from the page's comment, then the command line's again on top.
    std::string text;
    if (!page_loader::read_file(positional[0], text)) {
      std::fprintf(stderr, "render_page: cannot read %s\n", positional[0].c_str());
      return 1;
    }
    std::vector<std::string> merged = page_loader::page_arguments(text, "render_page"), from_comment;
    const std::string page = positional[0], out = positional[1];
    merged.insert(merged.end(), rest.begin(), rest.end());
    opts = page_render::options();
    positional.clear();
    if (!page_render::parse_arguments(merged, opts, from_comment, error)) {
      std::fprintf(stderr, "render_page: %s\n%s", error.c_str(), usage);
      return 2;
    }
    // The comment's WIDTH HEIGHT come first, then the command line's PAGE and OUT again.
    if (from_comment.size() != 4) {
      std::fprintf(stderr, "render_page: %s gives no WIDTH HEIGHT in its leading comment\n%s", page.c_str(), usage);
      return 2;
    }
    positional = {page, from_comment[0], from_comment[1], out};
  }
  if (positional.size() != 4) {
    std::fputs(usage, stderr);
    return 2;
  }
  if (!opts.toggles.empty() && !opts.frames) {
    std::fprintf(stderr, "render_page: --toggle goes with --frames\n%s", usage);
    return 2;
  }
  if (!page_render::parse_size(positional[1], positional[2], opts, error)) {
    std::fprintf(stderr, "render_page: %s\n", error.c_str());
    return 2;
  }
  if (opts.frames) return run_frames(positional[0], positional[3], opts, update, expect);
  tool::handle<d2d::application> app = d2d::create_application();
  page_render::result r;
  bool rendered = page_render::render(app.ptr(), positional[0], opts, r);
  if (!r.messages.empty()) std::fputs(r.messages.c_str(), stderr);
  if (!rendered) {
    std::fprintf(stderr, "render_page: %s\n", r.error.c_str());
    return 1;
  }
  if (!png_io::write(positional[3], r.picture, &error)) {
    std::fprintf(stderr, "render_page: cannot write %s: %s\n", positional[3].c_str(), error.c_str());
    return 1;
  }
  if (update || expect) return compare_with_reference(positional[0], r.picture, update);
  return 0;
}
