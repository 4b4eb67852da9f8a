// @font-face descriptor readers and the load-and-install of a face.
#include "html/css/font_face.h"

#include "html/dom/document.h"
#include "html/dom/istream.h"
#include "html/view/load_directly.h"
#include "html/view/view.h"
#include "tool/async/request.h"
#include "tool/mul_div.h"

namespace html {

namespace {

// Text that is one signed decimal integer and nothing else, saturated to i32.
bool whole_integer(tool::wchars t, int32_t& out) {
  size_t i = 0;
  bool negative = false;
  if (i < t.length && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  if (i == t.length) return false;
  int64_t n = 0;
  for (; i < t.length; ++i) {
    if (t[i] < u'0' || t[i] > u'9') return false;
    if (n <= int64_t(INT32_MAX) + 1) n = n * 10 + (t[i] - u'0');
  }
  out = tool::saturate_i32(negative ? -n : n);
  return true;
}

}  // namespace

bool font_weight_keyword(const tool::value& v, int32_t& out) {
  if (tool::value::is_inherit(v)) {
    out = int32_t(0x80000001u);
    return true;
  }
  if (v.is_int()) {
    if (v.units()) return false;
    out = v.get_int();
    return true;
  }
  if (!v.is_string()) return false;
  tool::wchars t = v.get_chars();
  if (t == tool::wchars(u"bold")) out = 700;
  else if (t == tool::wchars(u"normal")) out = 400;
  else if (t == tool::wchars(u"bolder")) out = 900;
  else if (t == tool::wchars(u"lighter")) out = 200;
  else return whole_integer(t, out);
  return true;
}

bool font_style_from_text(tool::wchars t, int32_t& out) {
  if (t == tool::wchars(u"normal")) out = 0;
  else if (t == tool::wchars(u"italic")) out = 1;
  else if (t == tool::wchars(u"oblique")) out = 2;
  else return false;
  return true;
}

bool font_style_from_value(const tool::value& v, int32_t& out) {
  return v.is_string() && font_style_from_text(v.get_chars(), out);
}

tool::string value_to_narrow_string(const tool::value& v) {
  return v.is_string() ? tool::string(v.get_chars()) : tool::string();
}

bool value_is_url(const tool::value& v) { return v.is_string() && v.units() == tool::value::string_url; }

bool font_face_loaded(html::view* v, const font_face_request& face, tool::bytes data) {
  if (!v) return false;
  tool::string sheet = url_without_credentials(face.sheet_url.view());
  current_view_scope scope(v);
  if (data.length == 0) {
    tool::string src = url_without_credentials(face.source.view());
    debug_printf(2, 1, "in @font-face statement font resource, %s is not available at (%s(%d))\n", src.c_str(),
                 sheet.c_str(), face.line);
    return false;
  }
  int weight = face.weight == int32_t(0x80000000u) ? 400 : face.weight;
  bool italic = face.style != int32_t(0x80000000u) && face.style != 0;
  if (!v->install_font(face.family.view(), weight, italic, data)) {
    debug_printf(2, 1, "in @font-face statement, failed to install font at (%s(%d))\n", sheet.c_str(), face.line);
    return false;
  }
  return true;
}

void load_font_face(html::document* d, const font_face_request& face) {
  html::view* v = d ? d->view() : nullptr;
  if (!v) return;
  tool::weak_handle<html::view> weak(v);
  tool::handle<html::request> rq(new html::request(face.source.view(), DATA_FONT));
  rq->initiator = d;
  rq->destination = d;
  load_directly(rq, v, true);
  html::view* still = weak.ptr();
  if (!still) return;  // the view went away: nothing to install into, nothing to print
  font_face_loaded(still, face, rq->succeeded == 1 ? tool::bytes(rq->data.head(), rq->data.size()) : tool::bytes());
}

}  // namespace html
