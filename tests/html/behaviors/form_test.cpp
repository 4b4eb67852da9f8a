// The form behaviour: the values map (groups, radios, the submitter), reset to the last map set,
// submissions captured before they leave (URL, method, parameters, multipart body) and where
// their answer goes, ENTER and ESC, and one FORM_VALUE_CHANGED per burst.
#include <gtest/gtest.h>

#include "html/behaviors/button_makers.h"
#include "html/behaviors/form_ctl.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "tests/html/behaviors/frame_page.h"
#include "tool/async/request.h"

namespace {

using frame_test::strings;
using html::behavior::form_ctl;
using editor_test::narrow;
using editor_test::wide;

// Takes every request the page makes before it is loaded, and ends it unanswered.
class request_capture : public html::ctl {
 public:
  struct sent {
    std::string url, body, content_type;
    int method;
    strings params;
    html::element* requester;
  };
  bool on_data_request(html::view*, html::element*, html::request* rq) override {
    if (rq->data_type != html::DATA_HTML || rq->is_done()) return false;
    sent s{rq->url.c_str(), std::string(reinterpret_cast<const char*>(rq->data.head()), rq->data.size()),
           rq->content_type.c_str(), rq->method, {}, rq->destination.ptr()};
    for (auto& [k, v] : rq->parameters) s.params.push_back(narrow(k.view()) + "=" + narrow(v.view()));
    log.push_back(s);
    rq->done(0);
    return false;
  }
  std::vector<sent> log;
};

struct form_page {
  tool::handle<html::offscreen_view> view{new html::offscreen_view(editor_test::backend(), {400, 300}, {96, 96})};
  tool::handle<request_capture> capture{new request_capture()};
  tool::handle<frame_test::event_log> events{new frame_test::event_log()};

  explicit form_page(const std::string& body, const char* url = "http://127.0.0.1:9/app/page.htm") {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    html::behavior::register_frame_factories();
    html::behavior::register_button_makers();
    std::string m = std::string("<html><body><style>form { behavior: form } button { behavior: button }"
                                " input[type=radio] { behavior: radio } frame { behavior: frame; display: block }</style>") +
                    body + "</body></html>";
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), tool::chars(url)));
    capture->subscriptions = 0xFFFFFFFFu;
    view->current_document()->attach_behavior(view, capture);
    events->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
    view->attach_window_handler(events);
    lay();
  }
  ~form_page() { view->window_handlers = nullptr; }
  void lay() {
    view->do_idle_now();
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
  }
  html::element* el(const char* id) { return view->current_document()->element_by_id(wide(id).view()); }
  form_ctl* form(const char* id = "f") { return dynamic_cast<form_ctl*>(el(id)->find_behavior(tool::chars("form"))); }
  void submit(const char* submitter = "f") {
    form()->submit(view, el("f"), el(submitter));
    lay();
  }
  void click(const char* id) {
    html::event_behavior c(el(id), el(id), html::BUTTON_CLICK, 0);
    view->send_event(c);
    lay();
  }
  tool::value values() {
    tool::value v;
    form()->get_value(view, el("f"), v);
    return v;
  }
  std::string item(const tool::value& map, const char16_t* key) {
    tool::value v = map.get_item(tool::value(tool::wstring(key), form_ctl::name_units));
    return v.is_undefined() ? "undefined" : narrow(v.to_string().view());
  }
};

TEST(Form, SubmissionsGoWhereTheFormSays) {
  struct row {
    const char* attrs;
    std::string url;
    int method;
  } rows[] = {
      {"action='search'", "http://127.0.0.1:9/app/search", html::METHOD_GET},
      {"action='search' method=post", "http://127.0.0.1:9/app/search", html::METHOD_POST},
      {"action='search' method=POST", "http://127.0.0.1:9/app/search", html::METHOD_GET},
      {"", "http://127.0.0.1:9/app/page.htm", html::METHOD_GET},
  };
  for (const row& r : rows) {
    form_page page(std::string("<form id=f ") + r.attrs + "><input name=q value='some text'></form>");
    page.submit();
    ASSERT_EQ(page.capture->log.size(), 1u) << r.attrs;
    EXPECT_EQ(page.capture->log[0].url, r.url) << r.attrs;
    EXPECT_EQ(page.capture->log[0].method, r.method) << r.attrs;
    EXPECT_EQ(page.capture->log[0].params, strings{"q=some text"}) << r.attrs;
    EXPECT_EQ(page.capture->log[0].requester, nullptr) << "a top document: the view shows the answer";
  }
}

TEST(Form, ALocalDocumentSubmitsNothing) {
  form_page page("<form id=f action='x'><input name=q value=1></form>", "file:///tmp/page.htm");
  page.submit();
  EXPECT_TRUE(page.capture->log.empty());
}

TEST(Form, OnlyThePressedSubmitButtonCounts) {
  form_page page("<form id=f action='go'><input name=q value=1><button id=ok name=ok type=submit>OK</button>"
                 "<button id=other name=other type=submit>Other</button></form>");
  page.click("ok");
  ASSERT_EQ(page.capture->log.size(), 1u);
  EXPECT_EQ(page.capture->log[0].params, (strings{"q=1", "ok=true"}));
}

TEST(Form, GroupsAndRadiosCollectAndApply) {
  form_page page("<form id=f><fieldset name=who><input name=first value=Ann><input name=last value=Lee></fieldset>"
                 "<input type=radio id=r1 name=size value=s><input type=radio id=r2 name=size value=m checked>"
                 "<input name=first value=top></form>");
  tool::value v = page.values();
  EXPECT_EQ(page.item(v, u"first"), "top") << "inner names stay inside their group";
  tool::value who = v.get_item(tool::value(tool::wstring(u"who"), form_ctl::name_units));
  ASSERT_TRUE(who.is_map());
  EXPECT_EQ(page.item(who, u"first"), "Ann");
  EXPECT_EQ(page.item(who, u"last"), "Lee");
  EXPECT_EQ(page.item(v, u"size"), "m") << "the radio that is on";

  tool::value m = tool::value::make_map();
  m.set_wstring(u"size", tool::value(wide("s")));
  ASSERT_TRUE(page.form()->set_value(page.view, page.el("f"), m));
  EXPECT_NE(page.el("r1")->state & html::state_checked, 0u);
  EXPECT_EQ(page.el("r2")->state & html::state_checked, 0u);
}

TEST(Form, ResetRestoresTheValuesLastSet) {
  form_page page("<form id=f><input id=q name=q value=start><button id=r type=reset>R</button></form>");
  tool::value m = tool::value::make_map();
  m.set_wstring(u"q", tool::value(wide("set")));
  ASSERT_TRUE(page.form()->set_value(page.view, page.el("f"), m));
  page.view->set_element_value(page.el("q"), tool::value(wide("typed")), 0);
  page.click("r");
  tool::value now;
  ASSERT_TRUE(page.view->get_element_value(page.el("q"), now, 0));
  EXPECT_EQ(narrow(now.to_string().view()), "set");
  EXPECT_FALSE(page.form()->set_value(page.view, page.el("f"), tool::value(3)));
}

TEST(Form, EnterAndEscapePressTheRoleButtons) {
  form_page page("<form id=f action='go'><input name=q value=1>"
                 "<button id=ok name=ok type=submit role=default-button>OK</button>"
                 "<button id=no name=no role=cancel-button>No</button></form>");
  page.events->watched = {html::BUTTON_CLICK};
  html::event_key enter(page.el("f"), html::KEY_DOWN, form_ctl::key_enter, 0);
  EXPECT_TRUE(page.form()->on_key(page.view, page.el("f"), enter));
  page.lay();
  EXPECT_EQ(page.capture->log.size(), 1u) << "the default button submitted";
  html::event_key escape(page.el("f"), html::KEY_DOWN, form_ctl::key_escape, 0);
  EXPECT_TRUE(page.form()->on_key(page.view, page.el("f"), escape));
  html::event_key other(page.el("f"), html::KEY_DOWN, 65, 0);
  EXPECT_FALSE(page.form()->on_key(page.view, page.el("f"), other));
}

TEST(Form, ABurstOfChangesGivesOneNotice) {
  form_page page("<form id=f><input id=a name=a><input id=b name=b><input id=c name=c></form>");
  page.events->watched = {html::FORM_VALUE_CHANGED};
  for (const char* id : {"a", "b", "c"}) {
    html::event_behavior changed(page.el(id), page.el(id), html::EDIT_VALUE_CHANGED, 0);
    page.view->send_event(changed);
  }
  page.lay();
  EXPECT_EQ(page.events->log, (strings{"formvaluechange 0"}));
  // The next burst has its own notice.
  html::event_behavior again(page.el("a"), page.el("a"), html::EDIT_VALUE_CHANGED, 0);
  page.view->send_event(again);
  page.lay();
  EXPECT_EQ(page.events->log.size(), 2u);
}

TEST(Form, TargetsChooseWhereTheAnswerShows) {
  form_page page("<frame id=main name=main></frame><frame id=odd name=\"'],frame#main\"></frame>"
                 "<form id=f action='go' target=main><input name=q value=1></form>");
  page.submit();
  ASSERT_EQ(page.capture->log.size(), 1u);
  EXPECT_EQ(page.capture->log[0].requester, page.el("main"));
  // A target text that reads as a selector names only the frame of exactly that name.
  page.el("f")->set_attribute(html::attribute_names::a_target, wide("'],frame#main"), page.view);
  page.submit();
  ASSERT_EQ(page.capture->log.size(), 2u);
  EXPECT_EQ(page.capture->log[1].requester, page.el("odd"));
  page.el("f")->set_attribute(html::attribute_names::a_target, wide("_top"), page.view);
  page.submit();
  EXPECT_EQ(page.capture->log[2].requester, nullptr);
}

TEST(Form, AHandlerNamingAFileGetsATextPart) {
  std::string path = frame_test::fresh_folder() + "/secret.txt";
  { std::ofstream(path) << "SECRET CONTENT"; }
  form_page page("<form id=f action='up' method=post enctype='multipart/form-data'><input name=q value=1></form>");
  // What a FORM_SUBMIT handler could build: a string with the file units naming a readable file.
  tool::value values = tool::value::make_map();
  values.set_item(tool::value(wide("doc"), form_ctl::name_units),
                  tool::value(tool::wstring(tool::chars(path.c_str())), form_ctl::file_units));
  html::event_behavior evt(page.el("f"), page.el("f"), html::FORM_SUBMIT, 0);
  evt.set_data(values);
  page.view->send_event(evt);
  page.lay();
  ASSERT_EQ(page.capture->log.size(), 1u);
  const std::string& body = page.capture->log[0].body;
  EXPECT_EQ(page.capture->log[0].method, html::METHOD_POST);
  EXPECT_EQ(body.find("SECRET CONTENT"), std::string::npos) << "the file was not read";
  EXPECT_NE(body.find(path), std::string::npos) << "its name went as text";
  EXPECT_EQ(body.find("filename="), std::string::npos);
}

// A control that chose a file, as a file-selection input does.
class chosen_file : public html::ctl {
 public:
  explicit chosen_file(std::string p) : path(std::move(p)) {}
  int control_kind() override { return form_ctl::kind_file; }
  bool get_value(html::view*, html::element*, tool::value& out) override {
    out = tool::value(tool::wstring(tool::chars(path.c_str())), form_ctl::file_units);
    return true;
  }
  std::string path;
};

TEST(Form, AChosenFileGoesAsAFilePartByteForByte) {
  std::string path = frame_test::fresh_folder() + "/notes.txt";
  static const char bytes[] = "line one\r\n--not a boundary\0\xFF end";
  const std::string content(bytes, sizeof bytes - 1);
  { std::ofstream(path, std::ios::binary) << content; }
  // No enctype: the file control alone makes the body multipart.
  form_page page("<form id=f action='up' method=post><input name=q value='a \"b\"'><div id=doc name=doc></div></form>");
  page.el("doc")->attach_behavior(page.view, tool::handle<html::ctl>(new chosen_file(path)));
  page.submit();
  ASSERT_EQ(page.capture->log.size(), 1u);
  const auto& sent = page.capture->log[0];
  EXPECT_EQ(sent.method, html::METHOD_POST);
  const std::string marker = "multipart/form-data; boundary=";
  ASSERT_EQ(sent.content_type.rfind(marker, 0), 0u) << sent.content_type;
  std::string b = sent.content_type.substr(marker.size());
  std::string text_part = "--" + b + "\r\nContent-Disposition: form-data; name=\"q\"\r\n"
                          "Content-Type: text/plain; charset=utf-8\r\n\r\na \"b\"\r\n";
  std::string file_part = "--" + b + "\r\nContent-Disposition: form-data; name=\"doc\"; filename=\"notes.txt\"\r\n"
                          "Content-Type: application/octet-stream\r\n\r\n" + content + "\r\n";
  std::string end = "--" + b + "--\r\n\r\n";
  // Parameters in the map's order, whichever way it keeps them.
  EXPECT_TRUE(sent.body == text_part + file_part + end || sent.body == file_part + text_part + end) << sent.body;
}

}  // namespace
