// The window and host family: identity, loading, callbacks, styles, sizes, painting into the
// host's cairo surfaces and window-level handlers (creation and debug output have files of their
// own).
#include "api/window_functions.h"

#include <cairo.h>

#include <string>

#include "api/ext_ctl.h"
#include "api/host_requests.h"
#include "api/ui_call.h"
#include "api/window_callback.h"
#include "gool/d2d/graphics.h"
#include "gool/d2d/window.h"
#include "gool/d2d/window_graphics.h"
#include "gool/resolution.h"
#include "html/css/master_style.h"
#include "html/css/style_texts.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/media_vars.h"
#include "html/view/view.h"
#include "mswin/application.h"
#include "mswin/window.h"
#include "mswin/window_proc.h"
#include "pal/window/window.h"
#include "tool/async/request.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "tool/wildcard.h"

namespace api {

namespace {

tool::wchars wide(const VWCHAR* text) { return text ? tool::wchars(text) : tool::wchars(); }
tool::string narrow(const VWCHAR* text) { return tool::to_utf8(wide(text)); }
tool::bytes bytes_of(const uint8_t* data, uint32_t length) { return tool::bytes(data, data ? length : 0); }
VBOOL flag(bool b) { return b ? 1 : 0; }
pal::window_handle handle_of(HWINDOW h) { return pal::window_handle(reinterpret_cast<uintptr_t>(h)); }


}  // namespace

// ---- Identity

const VWCHAR* class_name() {
  return guarded<const VWCHAR*>(nullptr, [] { return mswin::application::instance() ? u"B-GLADE-CHILD" : nullptr; });
}

uint32_t version(uint32_t which) { return which ? 0x40004u : 0x70000u; }

// ---- Data for the host's requests

VBOOL data_ready(HWINDOW hwnd, const VWCHAR*, const uint8_t* data, uint32_t length) {
  if (!data || !length) return 0;
  return guarded<VBOOL>(0, [&] {
    return flag(on_ui(hwnd, [&](html::view* v) {
      tool::handle<window_callback> relay = relay_of(v);
      return relay && relay->append_pending(tool::bytes(data, length));
    }));
  });
}

int32_t data_type_of_url(tool::chars url) {
  std::string lower(url.start ? url.start : "", url.length);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  auto ends = [&](const char* ext) { return tool::like(tool::chars(lower.data(), lower.size()), ext); };
  if (ends("*.png") || ends("*.gif") || ends("*.jpg") || ends("*.jpeg")) return html::DATA_IMAGE;
  if (ends("*.css")) return html::DATA_STYLE;
  if (ends("*.vks") || ends("*.js")) return html::DATA_SCRIPT;
  return html::DATA_HTML;
}

VBOOL data_ready_async(HWINDOW hwnd, const VWCHAR* uri, const uint8_t* data, uint32_t length, HREQUEST request) {
  return guarded<VBOOL>(0, [&]() -> VBOOL {
    tool::handle<html::view> v = find_view(hwnd);
    if (request) {
      // Only a request handed to the host and not yet completed; any other pointer is refused
      // without being read.
      tool::handle<html::request> rq = take_host_request(request, v.ptr());
      if (!rq) return 0;
      rq->append_data(bytes_of(data, length));
      bool queued = rq->get_pump() != nullptr;
      rq->done(200);  // posts the delivery through the request's pump
      if (!queued && v) {
        html::view* view = v.ptr();
        view->post([rq, view]() mutable {
          view->deliver(rq);
          return true;
        }, false);
      }
      return 1;
    }
    if (!v || !uri) return 0;
    tool::string url = narrow(uri);
    tool::handle<html::request> rq(new html::request(url.view(), data_type_of_url(url.view())));
    rq->target_view = v.ptr();
    rq->append_data(bytes_of(data, length));
    v->add_request(rq);
    rq->done(200);
    return 1;
  });
}

// ---- Window procedures

LRESULT proc(HWINDOW hwnd, uint32_t msg, WPARAM wparam, LPARAM lparam) {
  return guarded<LRESULT>(0, [&] { return mswin::child_window_proc(handle_of(hwnd), msg, wparam, lparam); });
}

LRESULT proc_nd(HWINDOW hwnd, uint32_t msg, WPARAM wparam, LPARAM lparam, VBOOL* handled) {
  if (!handled) return 0;
  return guarded<LRESULT>(0, [&] {
    bool done = false;
    LRESULT r = mswin::handle_window_message(handle_of(hwnd), msg, wparam, lparam, &done);
    *handled = flag(done);
    return r;
  });
}

// ---- Loading

tool::string load_file_url(tool::wchars text) {
  tool::string utf8 = tool::to_utf8(text);
  bool local = text.length && text[0] == '/';
  if (!local) {
    if (tool::like(utf8.view(), "*://*")) return utf8;
    if (tool::like(utf8.view(), "*:*") && text.index_of(u'\\') < 0) return utf8;
  }
  // A drive-letter path is no path of this system; as a file URL it stays what the host meant,
  // its backslashes the separators they are there. Anywhere else a backslash is part of a name.
  const bool drive = utf8.length() > 2 && utf8[1] == ':';
  tool::wstring path(text);
  if (drive) path.replace_char(u'\\', u'/');
  tool::string url = tool::to_utf8(tool::url::path_to_url(path.view()).view());
  if (drive && !tool::like(url.view(), "file:*")) url = tool::string("file:///") + url;
  return url;
}

VBOOL load_file(HWINDOW hwnd, const VWCHAR* filename) {
  if (!filename) return 0;
  return guarded<VBOOL>(0, [&] {
    tool::string url = load_file_url(wide(filename));
    return flag(on_ui(hwnd, [&](html::view* v) { return v->load_url(url.view()); }));
  });
}

VBOOL load_html(HWINDOW hwnd, const uint8_t* html, uint32_t length, const VWCHAR* base_url) {
  if (!html || !length) return 0;
  return guarded<VBOOL>(0, [&] {
    tool::string url = narrow(base_url);
    return flag(on_ui(hwnd, [&](html::view* v) { return v->load_html(tool::bytes(html, length), url.view()); }));
  });
}

// ---- The host's callback

void set_callback(HWINDOW hwnd, VelkinHostCallback cb, void* param) {
  guarded<bool>(false, [&] {
    // On the UI thread: the replaced relay's last notice goes out there too.
    return on_ui(hwnd, [&](html::view* v) {
      v->set_host_callback(tool::handle<html::view_callback>(new window_callback(hwnd, cb, param)));
      return true;
    });
  });
}

void* get_callback_param(HWINDOW hwnd) {
  return guarded<void*>(nullptr, [&]() -> void* {
    tool::handle<html::view> v = find_view(hwnd);
    tool::handle<window_callback> relay = relay_of(v.ptr());
    return relay && !relay->is_detached() ? relay->host_param() : nullptr;
  });
}

// ---- Styles and media

VBOOL set_master_css(const uint8_t* utf8, uint32_t length) {
  if (!utf8 || !length) return 0;
  return guarded<VBOOL>(0, [&] {
    html::load_master_sheet(tool::bytes(utf8, length), false);
    return VBOOL(1);
  });
}

VBOOL append_master_css(const uint8_t* utf8, uint32_t length) {
  if (!utf8 || !length) return 0;
  return guarded<VBOOL>(0, [&] {
    html::load_master_sheet(tool::bytes(utf8, length), true);
    return VBOOL(1);
  });
}

VBOOL set_css(HWINDOW hwnd, const uint8_t* utf8, uint32_t length, const VWCHAR* base_url, const VWCHAR* media_type) {
  if (!utf8 || !length) return 0;
  return guarded<VBOOL>(0, [&] {
    tool::wstring text = tool::from_utf8(tool::bytes(utf8, length));
    tool::string url = narrow(base_url);
    return flag(on_ui(hwnd, [&](html::view* v) {
      if (media_type) v->set_media_type(wide(media_type));
      tool::handle<html::document> d = v->current_document();
      if (!d) return false;
      html::add_style_text(d, text.view(), url);
      d->restyle(v);
      v->relayout_at_client_size();
      v->refresh();
      return true;
    }));
  });
}

VBOOL set_media_type(HWINDOW hwnd, const VWCHAR* media_type) {
  if (!media_type) return 0;
  return guarded<VBOOL>(0, [&] {
    return flag(on_ui(hwnd, [&](html::view* v) {
      v->set_media_type(wide(media_type));
      return true;
    }));
  });
}

VBOOL set_media_vars(HWINDOW hwnd, const VALUE* media_vars) {
  if (!media_vars) return 0;
  return guarded<VBOOL>(0, [&] {
    const tool::value& map = *reinterpret_cast<const tool::value*>(media_vars);
    tool::handle<html::view> v = find_view(hwnd);
    if (!v) {
      html::set_media_vars(map, false);
      return VBOOL(1);
    }
    tool::value copy = map;
    run_on_ui(v, [&] {
      if (tool::function_value* pairs = copy.get_map()) {
        for (const auto& p : pairs->params)
          v->media_vars_of()[tool::to_utf8(p.key.to_string().view())] = p.value;
        v->refresh_media();
      }
      return true;
    });
    return VBOOL(1);
  });
}

// ---- Sizes

uint32_t get_min_width(HWINDOW hwnd) {
  return guarded<uint32_t>(0, [&] {
    uint32_t width = 0;
    on_ui(hwnd, [&](html::view* v) {
      tool::handle<html::element> root = v->root_element.ptr();
      if (!root) return false;
      root->ensure_measured(v);
      width = uint32_t(std::max(0, root->min_content_width(v)));
      return true;
    });
    return width;
  });
}

uint32_t get_min_height(HWINDOW hwnd, uint32_t width) {
  return guarded<uint32_t>(0, [&] {
    uint32_t height = 0;
    on_ui(hwnd, [&](html::view* v) {
      tool::handle<html::element> root = v->root_element.ptr();
      if (!root) return false;
      root->ensure_measured(v);
      // Laid out at the width, the root's content height is the least it needs.
      int32_t laid = root->set_width(v, int32_t(width));
      height = uint32_t(std::max(0, laid));
      return true;
    });
    return height;
  });
}

void update_window(HWINDOW hwnd) {
  guarded<bool>(false, [&] {
    return on_ui(hwnd, [&](html::view* v) {
      v->flush_updates_now();
      v->update_now();
      return true;
    });
  });
}

void get_ppi(HWINDOW hwnd, uint32_t* px, uint32_t* py) {
  if (!px || !py) return;
  guarded<bool>(false, [&] {
    tool::handle<html::view> v = find_view(hwnd);
    gool::geom::point_t<int> ppi =
        v ? v->pixels_per_inch() : gool::resolution_provider::instance().pixels_per_inch();
    *px = uint32_t(ppi.x);
    *py = uint32_t(ppi.y);
    return true;
  });
}

VBOOL set_home_url(HWINDOW hwnd, const VWCHAR* url) {
  if (!url) return 0;
  return guarded<VBOOL>(0, [&] {
    return flag(on_ui(hwnd, [&](html::view* v) {
      v->home_url = tool::wstring(wide(url));
      return true;
    }));
  });
}

// ---- Painting into the host's surfaces

VBOOL render_cairo(HWINDOW hwnd, struct _cairo* target) {
  auto* cr = reinterpret_cast<cairo_t*>(target);
  if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return 0;
  return guarded<VBOOL>(0, [&] {
    return flag(on_ui(hwnd, [&](html::view* v) {
      auto* w = dynamic_cast<mswin::window*>(v);
      if (!w) return false;
      // The surface's extent is the clip: an image surface's size, else the context's clip.
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      cairo_surface_t* s = cairo_get_target(cr);
      if (s && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE) {
        x2 = cairo_image_surface_get_width(s);
        y2 = cairo_image_surface_get_height(s);
      } else {
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
      }
      if (x2 <= x1 || y2 <= y1) return false;
      v->flush_updates_now();
      return w->print_client(uintptr_t(cr), gool::geom::rect_t<int>{int(x1), int(y1), int(x2) - 1, int(y2) - 1});
    }));
  });
}

VBOOL graphics_factory(void** out) { return out && !*out ? 1 : 0; }
VBOOL text_factory(void** out) { return out && !*out ? 1 : 0; }

VBOOL graphics_caps(uint32_t* caps) {
  if (!caps) return 0;
  return guarded<VBOOL>(0, [&]() -> VBOOL {
    mswin::application* app = mswin::application::instance();
    if (!app) return 0;
    *caps = uint32_t(app->backend_code());
    return 1;
  });
}

VBOOL create_on_directx_window(HWINDOW, void*) { return 0; }
VBOOL render_on_directx_window(HWINDOW, HELEMENT, VBOOL) { return 0; }

VBOOL render_on_texture(HWINDOW hwnd, HELEMENT he, struct _cairo_surface* surface) {
  auto* s = reinterpret_cast<cairo_surface_t*>(surface);
  if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return 0;
  return guarded<VBOOL>(0, [&] {
    return flag(on_ui(hwnd, [&](html::view* v) {
      auto* w = dynamic_cast<d2d::window*>(v);
      if (!w) return false;
      v->flush_updates_now();
      tool::handle<html::element> e = he ? reinterpret_cast<html::element*>(he) : v->root_element.ptr();
      if (!e) return false;
      tool::handle<d2d::dx_window_graphics> g = d2d::dx_window_graphics::create(s);
      return g && w->render_element(e, g);
    }));
  });
}

// ---- Window-level handlers

int32_t window_attach_event_handler(HWINDOW hwnd, ElementEventProc proc, void* tag, uint32_t subscription) {
  return guarded<int32_t>(1, [&]() -> int32_t {
    tool::handle<html::view> v = find_view(hwnd);
    if (!v) return 1;
    if (!proc || !subscription) return 4;
    tool::handle<ext_ctl> handler(new ext_ctl(tool::chars(), proc, tag, subscription));
    return run_on_ui(v, [&] {
      v->attach_window_handler(handler);
      return true;
    }) ? 0 : 1;
  });
}

int32_t window_detach_event_handler(HWINDOW hwnd, ElementEventProc proc, void* tag) {
  return guarded<int32_t>(1, [&]() -> int32_t {
    tool::handle<html::view> v = find_view(hwnd);
    if (!v) return 1;
    if (!proc) return 4;
    return run_on_ui(v, [&] {
      for (html::ctl* at = v->window_handlers.ptr(); at; at = at->next.ptr()) {
        auto* handler = dynamic_cast<ext_ctl*>(at);
        if (handler && handler->carries(proc, tag)) {
          v->detach_window_handler(handler);
          break;
        }
      }
      return true;
    }) ? 0 : 1;
  });
}

}  // namespace api
