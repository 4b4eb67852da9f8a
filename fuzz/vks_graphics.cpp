// Fuzz target: random Graphics, Image, Path and Text calls with random arguments (path data taken
// from the input, every layer form, images drawn and blended, text placed), run by Image painters
// and by an element's paint handlers of a page in the offscreen script view, under an instruction
// budget and a small heap. The input bytes pick, record by record, a call and its arguments from fixed
// tables: NaN, infinities, huge and negative sizes and radii, odd and nested (also self-holding)
// coordinate lists, random stops, options, symbols, strings and objects. Script errors are expected
// outcomes; a crash, a hang, a leak, a kept Graphics object that still reaches its surface or a
// layer left on the view's surface is a finding.
//
// Each record: a byte choosing the call (the Graphics methods, then the Image operations), a byte
// giving the argument count (0 to 8; an Image operation takes as many as its template names),
// then one byte per argument choosing its value; the path-data record takes four bytes per count
// as characters of path data. A first byte below 128 runs the program in an Image painter, otherwise in the element's paintContent handler
// (painted through the view).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/script_view.h"
#include "gool/d2d/application.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "tool/async/request.h"
#include "tools/page_events.h"
#include "vks/bindings/offscreen_xview.h"
#include "vks/bindings/xvm.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/heap.h"

namespace {

using fuzz_view = fuzz_script::script_view;

constexpr const char* fixture = R"(<html><body><div id="d" style="width:60px;height:40px">x</div>
<script type="text/vkscript">
var kept = [], selfish = [1, 2]; selfish.push(selfish);
var img = new Image(16, 12, function(g) { g.fillColor(0x00FF8040); g.rectangle(0, 0, 16, 12); });
var img2 = new Image(9, 21, 0x80336699, function(g) { g.strokeColor(0xFF); g.line(0, 0, 9, 21); });
var junk = Image.fromBytes(img.toBytes());
var path = new Graphics.Path("M0 0 L20 0 Q25 10 20 20 A5 5 0 0 1 0 20 Z"), path2 = new Graphics.Path();
var text = new Graphics.Text("Some text", $(#d));
function keep(g) { kept.push(g); }
</script></body></html>)";

// The argument values, as script source.
constexpr const char* values[] = {
    "0", "1", "-1", "7", "255", "1000", "40000", "2147483647", "-2147483648", "0.5", "-3.25", "1e30", "-1e30",
    "(0.0/0.0)", "(1.0/0.0)", "(-1.0/0.0)", "[]", "[1, 2]", "[1, [2, [3, 4]]]", "[0.0, 1.0]", "[0, 1]",
    "[0.0, 0.5, 1.0]", "[0xFF, 0xFF00, 0xFF0000]", "[rgb(1,2,3), 0.5]", "[-1.0, 2.0]", "[1e9, 1e9]", "selfish",
    "'x'", "'2'", "#round", "#bevel", "#mitter", "#square", "#butt", "#dashed", "#dotted", "#solid", "#undefined",
    "#src-over", "#xor", "#copy", "#dst-atop", "#luminance", "#a", "#r", "#png", "#jpeg", "#webp", "#raw", "#bgra",
    "null", "undefined", "true", "false", "{}", "{fromCap: 'circle', fromSize: 1e9, toCap: 'arrow', toSize: [3, -4]}",
    "{fromPoint: 99, toPoint: -3, toCap: 'none'}", "{toSize: [(0.0/0.0), 1e30]}", "rgb(10, 20, 30)", "0xFF00FF",
    "rgba(255, 0, 0, 0.5)", "10px", "2em", "45deg", "img", "img2", "junk", "img.toBytes()", "Bytes.fromString('xyz')",
    "function(g) { g.line(0, 0, 5, 5); keep(g); }", "function(g) { throw new Error('e'); }", "keep",
    "function(g) { g.rectangle(0, 0, 1e30, 1e30, 1e30); }", "path", "path2", "text", "#union", "#intersect", "#xor",
    "#exclude", "[blur: 2px]", "[opacity: 0.5]", "[[grayscale: 1], [drop-shadow: 1px, 1px, 2px, rgb(255, 0, 0)]]",
    "[drop-shadow: 1px]",
    "#border-box", "#background-area", "#padding-box", "#margin-box", "#client-box", "#inner-box", "'font: 20px serif'",
    "'M0 0 l10 10 z'", "'M 1e30 0 C'", "5", "9",
};
constexpr size_t value_count = sizeof(values) / sizeof(values[0]);

// The calls: Graphics methods on g, then Image operations.
constexpr const char* graphics_calls[] = {
    "line", "connector", "triangle", "rectangle", "ellipse", "arc", "star", "polygon", "polyline", "clearAll",
    "copyImage", "fonts", "commit", "lineWidth", "strokeWidth", "lineColor", "strokeColor", "noLine", "noStroke",
    "lineLinearGradient", "strokeLinearGradient", "lineRadialGradient", "strokeRadialGradient", "strokeJoin",
    "strokeCap", "strokeDash", "fillColor", "noFill", "fillImage", "fillEvenOdd", "fillLinearGradient",
    "fillRadialGradient", "rotate", "scale", "skew", "translate", "transform", "worldToScreen", "screenToWorld",
    "save", "restore", "antialiasing", "RGBA", "pushLayer", "popLayer", "blendImage", "drawImage", "drawPath",
    "drawText",
};
constexpr size_t graphics_call_count = sizeof(graphics_calls) / sizeof(graphics_calls[0]);
// Image operations and property writes: each '%' takes the next argument value.
constexpr const char* image_calls[] = {
    "img.compose(img2, %, %, %, %, %, %, %)", "img.alphaMask(img2, %)", "img.alphaMask(%, %)", "img.colorAt(%, %, %)",
    "img.toBytes(%, %)", "Image.fromBytes(%)", "new Image(%, %, %, %, %)", "img.update(%, %)", "img.size()",
    "junk.compose(%, %, %, %)", "keep(g); g.lineJoin = %", "g.lineCap = %", "new Image($(#d), %, %, %, %)",
    "img.destroy(); img = new Image(%, %, keep)", "g.fillImage(%)", "path = new Graphics.Path(%)",
    "path.moveTo(%, %, %)", "path.lineTo(%, %)", "path.arcTo(%, %, %, %, %)", "path.arc(%, %, %, %, %, %)",
    "path.bezierCurveTo(%, %, %, %, %, %)", "path2 = path.combine(%, %)", "path.isPointInside(%, %)", "path.bounds()",
    "path.destroy()", "text = new Graphics.Text(%, %)", "text.style = %", "text.font = %", "text.width(%)",
    "text.line(%)", "text.alignment(%, %)", "g.drawText(text, %, %, %, %)", "g.pushLayer(img2, %, %)",
    "g.pushLayer(%, %, %, %, %, %)", "@",
};
constexpr size_t image_call_count = sizeof(image_calls) / sizeof(image_calls[0]);

constexpr int max_records = 64;
constexpr int max_arguments = 8;

using fuzz_script::tracing;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "graphics check failed: %s\n", what);
  std::abort();
}

// One statement per record, each in its own try block.
std::string program(const uint8_t* data, size_t size) {
  std::string body;
  size_t at = 1;
  for (int record = 0; record < max_records && at + 1 < size; ++record) {
    const size_t call = data[at++] % (graphics_call_count + image_call_count);
    const int count = data[at++] % (max_arguments + 1);
    std::string statement;
    if (call < graphics_call_count) {
      std::string args;
      for (int i = 0; i < count && at < size; ++i) {
        if (i) args += ", ";
        args += values[data[at++] % value_count];
      }
      statement = std::string("g.") + graphics_calls[call] + "(" + args + ")";
    } else if (image_calls[call - graphics_call_count][0] == '@') {
      // Path data from the input: count * 4 bytes mapped to the characters path data uses.
      static const char alphabet[] = "MmLlHhVvCcSsQqTtAaZz0123456789.,- e";
      std::string data_text;
      for (int i = 0; i < count * 4 && at < size; ++i) data_text += alphabet[data[at++] % (sizeof(alphabet) - 1)];
      statement = "path = new Graphics.Path('" + data_text + "')";
    } else {
      for (const char* c = image_calls[call - graphics_call_count]; *c; ++c)
        if (*c != '%') statement += *c;
        else statement += values[at < size ? data[at++] % value_count : 0];
    }
    body += "try { " + statement + "; } catch (e) { if (" + (tracing() ? "true" : "false") + ") stdout.println(e.message); }\n";
  }
  return body;
}

void run(fuzz_view* v, const std::string& text) {
  vks::set_instruction_budget(v->vm, 200000);
  html::document* d = v->current_document();
  if (!d) return;
  tool::wstring source(tool::chars(text.data(), text.size()));
  v->eval_in_document(d, tool::chars("fuzz"), source.view());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  static tool::handle<d2d::application> app = d2d::create_application();
  if (!app) return 0;
  vks::set_default_features(vks::feature_eval);
  html::window_params p(html::window_frame);
  p.own_vm = 1;
  p.debug = 0;
  tool::handle<fuzz_view> v(new fuzz_view(app.ptr(), {160, 120}, p));
  v->vm->set_heap_limit(8u << 20);
  v->set_clock(0);
  std::string page(fixture);
  v->load_html(tool::bytes(reinterpret_cast<const uint8_t*>(page.data()), page.size()), tool::chars("file:///fuzz/gfx.htm"));
  page_events::idle(v);
  const std::string body = program(data, size);
  if (tracing()) std::fprintf(stderr, "%s", body.c_str());
  if (data[0] < 128) {
    run(v, "try { var painted = new Image(" + std::to_string(1 + data[0] % 64) + ", 33, function(g) {\n" + body +
               "}); painted.toBytes(#raw); } catch (e) {}");
  } else {
    run(v, "$(#d).paintContent = function(g) {\n" + body + " return (g.commit()); };");
    v->paint();
    if (gool::graphics* g = v->drawing_surface(); g && g->layer_depth() != 0) fail("a layer was left on the view's surface");
  }
  // Kept objects must answer without reaching a surface.
  run(v, "for (var k in kept) { k.line(0, 0, 10, 10); k.rectangle(0, 0, 5, 5, 1); k.polygon(selfish); k.save();"
         " k.connector(0, 0, 1, 1, 2, 2, 3, 3); }");
  v->close();
  return 0;
}
