// Fuzz target: a document built from the input loaded into a pager on an offscreen view, then
// repaginated on printers of page sizes and resolutions from the input and rendered page by page
// into bitmaps. After every pagination the page list holds at most 1,000 records, each a row range
// {top, bottom} with top ≤ bottom + 1, ordered and not overlapping. A violation aborts.
//
// Input: byte 0 picks the document's frame among the fixed pieces below; then the document's
// parts, each a byte (modulo the pieces, the last one ends the parts) with a text for the piece;
// then steps, each a paper width, a paper height (millimetres, 20 … 275), a resolution byte
// (12 … 75 pixels per inch) and the pages to render (a count byte, then a page byte each).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_controls.h"
#include "fuzz/input_reader.h"
#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "html/behaviors/frame_makers.h"
#include "html/behaviors/pager_ctl.h"
#include "html/dom/document.h"
#include "mswin/pdf_job.h"
#include "mswin/print_view.h"
#include "pal/print/printers.h"

namespace {

using html::behavior::pager_ctl;

[[noreturn]] void fail(const char* what, int a, int b) {
  std::fprintf(stderr, "print_pages: %s (%d, %d)\n", what, a, b);
  std::abort();
}

// Frames of the document: its style, picked by the first byte.
constexpr const char* frames[] = {
    "<style>body { margin: 0; font: 10pt sans-serif }</style>",
    "<style>body { margin: 3px; font: 14pt serif } p { margin: 0.5em 0 }</style>",
    "<style>body { font: 8pt monospace; white-space: pre-wrap } div { border: 1px solid }</style>",
    "<style>table { border-collapse: collapse } td { border: 1px solid; padding: 2px }</style>",
};
// The pieces a document is made of; the input's text goes into each.
constexpr const char* pieces[] = {
    "<p>%</p>", "<h1>%</h1>", "<div style='height: 240px'>%</div>", "<table><tr><td>%<td>%</table>",
    "<ul><li>%<li>%</ul>", "<pre>%\n%\n%</pre>", "<img style='width: 50px; height: 400px'>%",
    "<div style='page-break-before: always'>%</div>", "<p style='font-size: 40pt; line-height: 3'>%</p>",
    "<div style='float: left; width: 120px; height: 90px'>%</div>",
};
constexpr size_t piece_count = sizeof pieces / sizeof *pieces;

std::string escaped(const std::vector<char16_t>& text) {
  std::string out;
  for (char16_t c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '&') out += "&amp;";
    else if (c >= 0x20 && c < 0x7F) out += char(c);
    else if (c == '\n') out += '\n';
    else out += "&#" + std::to_string(c >= 0xD800 && c < 0xE000 ? 0xFFFD : (c ? c : 0x20)) + ";";
  }
  return out;
}

std::string document_of(fuzz_input::reader& in) {
  std::string m = std::string("<html><head>") + frames[in.byte() % (sizeof frames / sizeof *frames)] + "</head><body>";
  for (int part = 0; part < 60 && in.more(); ++part) {
    const size_t k = in.byte() % (piece_count + 1);
    if (k == piece_count) break;
    const std::string text = escaped(in.text());
    for (const char* c = pieces[k]; *c; ++c) m += *c == '%' ? text : std::string(1, *c);
  }
  return m + "</body></html>";
}

// A fake printer's target of that paper and resolution, printing nowhere.
tool::handle<gool::print_target> printer_of(int width_mm, int height_mm, int ppi) {
  tool::handle<gool::print_target> t;
  fuzz_controls::engine()->create_print_target(t);
  const std::string settings = pal::make_printer_settings("Fake Printer", width_mm, height_mm, 2, ppi, "");
  t->printer_name = u"Fake Printer";
  t->device_mode = tool::array<tool::byte>(reinterpret_cast<const tool::byte*>(settings.data()), settings.size());
  if (!mswin::fill_target_page(*t, settings)) return nullptr;
  return t;
}

void check_pages(const pager_ctl* p) {
  const int32_t n = p->page_count();
  // A page too small to leave the page frame any room is never cut: no records at all.
  if (n < 0 || n > pager_ctl::max_pages) fail("page count", n, 0);
  int32_t last_bottom = -1;
  for (int32_t i = 0; i < n; ++i) {
    const pager_ctl::page_record& r = p->pages[size_t(i)];
    if (r.top > r.bottom + 1) fail("page rows", r.top, r.bottom);
    if (r.top <= last_bottom) fail("pages overlap", i, r.top);
    last_bottom = r.bottom;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    fuzz_controls::engine();
    html::behavior::register_frame_factories();
    html::behavior::register_print_factories();
    mswin::install_printer_selection();
    return true;
  }();
  (void)ready;
  fuzz_input::reader in{data, size};
  const std::string document = document_of(in);

  tool::handle<html::offscreen_view> view = fuzz_controls::new_view();
  const std::string page =
      "<html><body style='margin: 0'><frame id=p type=pager style='behavior: pager; display: block; width: 300px; height: 200px'>"
      "</frame></body></html>";
  view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()),
                  tool::chars("about:pager"));
  view->do_idle_now();
  view->flush_updates_now();
  html::element* e = view->current_document()->element_by_id(tool::wchars(u"p"));
  pager_ctl* p = html::behavior::pager_of(e);
  if (!p) fail("no pager", 0, 0);
  for (int i = 0; i < 8 && !p->printer; ++i) view->do_idle_now();
  if (!p->printer) fail("no default printer", 0, 0);

  tool::value args[2] = {tool::value(tool::wstring(tool::chars(document.c_str()))), tool::value(u"about:printed")};
  tool::value result;
  p->on_script_call(view, e, tool::chars("loadHtml"), 2, args, result);
  check_pages(p);

  for (int step = 0; step < 4 && in.more(); ++step) {
    const int width = 20 + in.byte(), height = 20 + in.byte(), ppi = 12 + in.byte() % 64;
    tool::handle<gool::print_target> t = printer_of(width, height, ppi);
    if (!t) continue;
    p->set_printer(t);
    check_pages(p);
    const int renders = in.byte() % 4;
    for (int r = 0; r < renders; ++r) {
      const int32_t n = int32_t(in.byte() % (p->page_count() + 2));
      tool::handle<gool::bitmap> b(new gool::bitmap({t->physical_width, t->physical_height}, true, false));
      tool::handle<gool::graphics> g = fuzz_controls::engine()->create_bitmap_bits_graphics(b, 0xFFFFFFFFu, false);
      if (!g) continue;
      p->render_page_to(g, n);
    }
  }
  view->close();
  return 0;
}
