// Drag and drop without a display: the data object's formats and GetData's layouts, reading a
// drag's data in the probe order within the limits, the drop target's effects as the view answers,
// and drags between two windows run by the headless driver's scripted pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "mswin/clipboard.h"
#include "mswin/drag_data_object.h"
#include "mswin/drop_target.h"
#include "tests/mswin/window_fixture.h"
#include "pal/window/drag_drop.h"

namespace {

using namespace html::clipboard;
using window_test::point;
using window_test::strings;

uint32_t reg(registered slot) { return registered_format(slot); }

std::vector<uint32_t> formats_of(html::drag_data_object* o) {
  std::vector<uint32_t> out;
  for (const pal::format_record& r : o->formats()) out.push_back(r.format);
  return out;
}

tool::handle<data> items_of(std::initializer_list<item*> items) {
  tool::handle<data> d(new data());
  for (item* it : items) d->set_item(it);
  return d;
}

pal::global_memory get(html::drag_data_object* o, uint32_t format, pal::hresult expect = pal::S_OK) {
  pal::global_memory block;
  EXPECT_EQ(o->get_data(pal::format_record{format}, block), expect);
  return block;
}

// ---- The data object

TEST(drag_data_object, formats_follow_the_items_in_list_order) {
  struct row {
    std::vector<item*> items;
    std::vector<uint32_t> formats;
  };
  tool::handle<gool::bitmap> picture(new gool::bitmap({2, 2}, true));
  std::vector<row> rows = {
      {{new text_item(u"t"), new link_item(u"", u"http://a/")}, {pal::CF_TEXT, pal::CF_UNICODETEXT, reg(url_format_slot)}},
      {{new link_item(u"cap", u"http://a/"), new html_item()},
       {reg(url_format_slot), reg(file_group_descriptor_slot), html_format()}},
      {{new json_item("{}"), new file_item(tool::array<tool::wstring>{tool::wstring(u"/a")})},
       {reg(json_format_slot), pal::CF_HDROP}},
      {{new image_item(picture.ptr())}, {reg(file_group_descriptor_slot), reg(file_contents_slot)}},
  };
  for (const row& r : rows) {
    tool::handle<data> d(new data());
    for (item* it : r.items) d->set_item(it);
    html::drag_data_object* o = new html::drag_data_object(d);
    o->add_ref();
    EXPECT_EQ(formats_of(o), r.formats);
    for (const pal::format_record& f : o->formats()) {
      EXPECT_EQ(f.aspect, pal::DVASPECT_CONTENT);
      EXPECT_EQ(f.index, -1);
      EXPECT_EQ(f.tymed, pal::TYMED_HGLOBAL);
    }
    o->release();
  }
}

TEST(drag_data_object, get_data_layouts) {
  tool::handle<data> d = items_of({new text_item(u"h\u00e9"), new json_item("[1]"), new link_item(u"A & B", u"http://x/"),
                               new file_item(tool::array<tool::wstring>{tool::wstring(u"file:///tmp/a%20b"), tool::wstring(u"/c")})});
  html::drag_data_object* o = new html::drag_data_object(d);
  o->add_ref();
  pal::global_memory ansi = get(o, pal::CF_TEXT);
  EXPECT_EQ(std::string(ansi->begin(), ansi->end()), std::string("h\xc3\xa9\0", 4));
  EXPECT_EQ(pal::utf16_text_of(pal::bytes_of(get(o, pal::CF_UNICODETEXT))), u"h\u00e9");
  pal::global_memory json = get(o, reg(json_format_slot));
  EXPECT_EQ(std::string(json->begin(), json->end()), "[1]");  // no terminator
  pal::global_memory url = get(o, reg(url_format_slot));
  EXPECT_EQ(url->size(), 20u);  // nine units and a NUL unit
  EXPECT_EQ(pal::utf16_text_of(pal::bytes_of(url)), u"http://x/");
  pal::global_memory descriptor = get(o, reg(file_group_descriptor_slot));
  ASSERT_EQ(descriptor->size(), 596u);
  uint32_t items, flags;
  std::memcpy(&items, descriptor->data(), 4);
  std::memcpy(&flags, descriptor->data() + 4, 4);
  EXPECT_EQ(items, 1u);
  EXPECT_EQ(flags, 0x80000000u);
  EXPECT_EQ(pal::first_descriptor_name(pal::bytes_of(descriptor)), u"A & B.url");
  std::vector<std::u16string> files;
  ASSERT_TRUE(pal::read_dropfiles(pal::bytes_of(get(o, pal::CF_HDROP)), files));
  EXPECT_EQ(files, (std::vector<std::u16string>{u"/tmp/a b", u"/c"}));
  // Not offered, or asked with another aspect or medium.
  get(o, html_format(), pal::DV_E_FORMATETC);
  EXPECT_EQ(o->query_get_data(pal::format_record{pal::CF_TEXT, 4}), pal::S_FALSE);
  EXPECT_EQ(o->query_get_data(pal::format_record{pal::CF_TEXT, pal::DVASPECT_CONTENT, -1, 4}), pal::S_FALSE);
  std::vector<pal::format_record> listed;
  EXPECT_EQ(o->enum_formats(2, listed), pal::E_NOTIMPL);
  EXPECT_EQ(o->enum_formats(pal::DATADIR_GET, listed), pal::S_OK);
  EXPECT_EQ(listed.size(), o->formats().size());
  o->release();
}

TEST(drag_data_object, descriptor_names_an_image_or_a_long_caption_within_its_field) {
  tool::handle<gool::bitmap> picture(new gool::bitmap({2, 2}, true));
  html::drag_data_object* o = new html::drag_data_object(items_of({new image_item(picture.ptr())}));
  o->add_ref();
  EXPECT_EQ(pal::first_descriptor_name(pal::bytes_of(get(o, reg(file_group_descriptor_slot)))), u"image.png");
  pal::global_memory png = get(o, reg(file_contents_slot));
  ASSERT_TRUE(png && png->size() > 8);
  EXPECT_EQ(std::memcmp(png->data(), "\x89PNG\r\n\x1a\n", 8), 0);
  o->release();

  std::u16string caption(600, u'c');
  o = new html::drag_data_object(items_of({new link_item(tool::wstring(caption.data(), caption.size()).view(), u"http://x/")}));
  o->add_ref();
  pal::global_memory descriptor = get(o, reg(file_group_descriptor_slot));
  EXPECT_EQ(descriptor->size(), 596u);
  std::u16string name = pal::first_descriptor_name(pal::bytes_of(descriptor));
  EXPECT_EQ(name.size(), 259u);
  EXPECT_EQ(name.substr(255), u".url");
  o->release();
}

// ---- Reading a drag's data

std::map<uint32_t, pal::global_memory> blocks(std::initializer_list<std::pair<uint32_t, pal::global_memory>> list) {
  return std::map<uint32_t, pal::global_memory>(list.begin(), list.end());
}

TEST(drag_data_of_drag, probes_in_order_and_unicode_text_replaces_ansi) {
  std::string markup = "<b>x</b>";
  tool::array<tool::byte> cf;
  make_cf_html(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()), tool::bytes(), cf);
  pal::block_data_object offered(blocks({{pal::CF_TEXT, pal::narrow_block("ansi")},
                                         {pal::CF_UNICODETEXT, pal::utf16_block(u"wide")},
                                         {html_format(), pal::global_copy(pal::block_bytes(cf.head(), cf.size()))},
                                         {reg(json_format_slot), pal::narrow_block("{}")},
                                         {reg(url_format_slot), pal::utf16_block(u"http://h/")},
                                         {reg(file_group_descriptor_slot), pal::make_file_group_descriptor(u"Tom & <Jerry>.url")},
                                         {pal::CF_HDROP, pal::make_dropfiles({u"/tmp/a b"})}}));
  tool::handle<data> d = html::data_of_drag(&offered);
  strings kinds;
  for (auto& it : d->items) kinds.push_back(std::string(it->name().start, it->name().length));
  EXPECT_EQ(kinds, (strings{"html", "text", "link", "file", "json"}));
  EXPECT_EQ(d->get_text_item()->text, tool::wstring(u"wide"));
  EXPECT_EQ(d->get_link_item()->caption, tool::wstring(u"Tom &amp; &lt;Jerry&gt;"));
  EXPECT_EQ(d->get_link_item()->url, tool::wstring(u"http://h/"));
  ASSERT_EQ(d->get_file_item()->files.size(), 1u);
  EXPECT_EQ(d->get_file_item()->files[0], tool::wstring(u"file:///tmp/a%20b"));
  EXPECT_EQ(d->get_json_item()->text.length(), 3u);  // the whole block, its NUL included
  EXPECT_NE(std::string(d->get_html_item()->html.c_str()).find("<b>x</b>"), std::string::npos);
}

TEST(drag_data_of_drag, limits_on_offered_data) {
  pal::global_memory huge = pal::global_alloc(pal::max_offered_block + 1);
  ASSERT_TRUE(huge);
  std::u16string long_name(4097, u'n');
  long_name[0] = u'/';
  pal::block_data_object offered(blocks({{pal::CF_UNICODETEXT, huge},
                                         {pal::CF_HDROP, pal::make_dropfiles({u"/ok", long_name})},
                                         {reg(url_format_slot), pal::utf16_block(u"http://u/")}}));
  tool::handle<data> d = html::data_of_drag(&offered);
  EXPECT_EQ(d->get_text_item(), nullptr);
  EXPECT_EQ(d->get_file_item(), nullptr);
  ASSERT_NE(d->get_link_item(), nullptr);
  EXPECT_EQ(d->get_link_item()->caption, tool::wstring(u"http://u/"));  // no descriptor: the URL
}

// ---- The drop target and drags between windows

class drop_window : public window_test::recording_window {
 public:
  using recording_window::recording_window;
  bool accept = true;
  bool throw_on_drop = false;
  uint32_t answer_effect = 0;  // 0: the offered effect is kept
  strings drops;
  std::string record(const char* what, uint32_t* effect, html::clipboard::data* d) {
    std::string s = std::string(what) + " " + std::to_string(effect ? *effect : 0);
    if (d)
      for (auto& it : d->items) s += std::string(" ") + std::string(it->name().start, it->name().length);
    return s;
  }
  // DragOver updates the window: its paints are left out of the record.
  bool paint_dc(pal::paint_info& paint, window_test::rect area) override { return mswin::window::paint_dc(paint, area); }
  bool on_drag_enter(uint32_t* effect, html::clipboard::data* d, point, html::element*) override {
    calls.push_back(record("enter", effect, d));
    if (answer_effect) *effect = answer_effect;
    return accept;
  }
  bool on_drag_over(uint32_t* effect, html::clipboard::data* d, point, html::element*) override {
    calls.push_back(record("over", effect, d));
    return accept;
  }
  bool on_drop(uint32_t* effect, html::clipboard::data* d, point pt, html::element*) override {
    calls.push_back(record("drop", effect, d) + " at " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    if (throw_on_drop) throw std::runtime_error("view failed");
    return accept;
  }
  bool on_drag_leave(html::element*) override {
    calls.push_back("leave");
    return true;
  }
  bool on_drag_cancel(html::element*) override {
    calls.push_back(std::string("cancel ") + (drag_in_progress ? "in drag" : "idle"));
    return true;
  }
};

class drag_windows : public window_test::engine_window {
 protected:
  drop_window* make_drop(window_test::rect r) {
    html::window_params p(0);
    tool::handle<drop_window> w(new drop_window(p));
    pal::create_window_params c;
    c.class_name = u"engine-window-test";
    c.style = pal::WS_POPUP | pal::WS_VISIBLE;
    c.x = r.left, c.y = r.top, c.width = r.width(), c.height = r.height();
    pal::window_handle h = pal::create_window(c);
    made.push_back(h);
    w->on_attach(h);
    std::string m = "<html><body>x</body></html>";
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size());
    p.url = tool::string("about:test");
    EXPECT_TRUE(w->setup(p));
    views.push_back(w.ptr());
    w->calls.clear();
    return w;
  }
};

TEST_F(drag_windows, drop_target_effects_follow_the_view) {
  drop_window* w = make_drop({100, 100, 299, 199});
  html::drop_target<mswin::window>& t = w->drop_state();
  EXPECT_EQ(pal::drop_target_of(w->hwnd()), &t);
  pal::block_data_object offered(blocks({{pal::CF_UNICODETEXT, pal::utf16_block(u"t")}}));
  uint32_t both = pal::DROPEFFECT_COPY | pal::DROPEFFECT_MOVE;

  uint32_t effect = both;
  EXPECT_EQ(t.drag_enter(&offered, 0, 110, 120, effect), pal::S_OK);
  EXPECT_EQ(effect, both);
  effect = both;
  t.drag_over(pal::MK_CONTROL, 111, 120, effect);
  EXPECT_EQ(effect, pal::DROPEFFECT_COPY);
  effect = both;
  t.drag_over(0, 112, 120, effect);
  EXPECT_EQ(effect, pal::DROPEFFECT_MOVE);
  effect = 99;
  t.drop(&offered, 0, 113, 121, effect);
  EXPECT_EQ(effect, pal::DROPEFFECT_MOVE);  // the last DragOver's
  EXPECT_EQ(w->calls, (strings{"enter 3 text", "over 1 text", "over 2 text", "drop 2 text at 13,21"}));

  // A view that refuses or throws: effect 0.
  w->accept = false;
  effect = both;
  t.drop(&offered, 0, 113, 121, effect);
  EXPECT_EQ(effect, 0u);
  w->accept = true, w->throw_on_drop = true;
  effect = both;
  EXPECT_EQ(t.drop(&offered, 0, 113, 121, effect), pal::S_OK);
  EXPECT_EQ(effect, 0u);
  w->throw_on_drop = false;

  // Leave lets the data go: DragOver and Drop then have nothing.
  t.drag_leave();
  effect = both;
  t.drag_over(0, 112, 120, effect);
  EXPECT_EQ(effect, 0u);
  EXPECT_EQ(t.drop(&offered, 0, 1, 1, effect), pal::E_INVALIDARG);

  // Nothing readable, or a refusing view: DragEnter answers effect 0 (the view not asked without data).
  w->calls.clear();
  pal::block_data_object empty(blocks({}));
  effect = both;
  t.drag_enter(&empty, 0, 110, 120, effect);
  EXPECT_EQ(effect, 0u);
  EXPECT_TRUE(w->calls.empty());
  w->accept = false;
  effect = both;
  t.drag_enter(&offered, 0, 110, 120, effect);
  EXPECT_EQ(effect, 0u);
  // A view whose enter refuses still hears the motions: its elements answer them.
  w->accept = true;
  w->calls.clear();
  effect = both;
  t.drag_over(0, 112, 120, effect);
  EXPECT_EQ(effect, pal::DROPEFFECT_MOVE);
  EXPECT_EQ(w->calls, (strings{"over 2 text"}));
}

TEST_F(drag_windows, source_feedback_and_continue_rules) {
  drop_window* w = make_drop({100, 100, 299, 199});
  html::drop_target<mswin::window>& t = w->drop_state();
  EXPECT_EQ(t.query_continue_drag(false, pal::MK_LBUTTON), pal::S_OK);
  EXPECT_EQ(t.query_continue_drag(false, pal::MK_RBUTTON), pal::S_OK);
  EXPECT_EQ(t.query_continue_drag(false, pal::MK_CONTROL), pal::DRAGDROP_S_DROP);
  EXPECT_EQ(t.give_feedback(pal::DROPEFFECT_COPY), pal::DRAGDROP_S_USEDEFAULTCURSORS);  // no icons
  t.copy_cursor.width = t.copy_cursor.height = 1;
  t.copy_cursor.pixels = {0xFF0000FFu};
  EXPECT_EQ(t.give_feedback(pal::DROPEFFECT_COPY), pal::S_OK);
  EXPECT_EQ(t.give_feedback(pal::DROPEFFECT_LINK), pal::DRAGDROP_S_USEDEFAULTCURSORS);
  EXPECT_EQ(t.give_feedback(pal::DROPEFFECT_MOVE), pal::DRAGDROP_S_USEDEFAULTCURSORS);
}

TEST_F(drag_windows, drags_between_two_windows) {
  drop_window* from = make_drop({100, 100, 299, 199});
  drop_window* to = make_drop({400, 100, 599, 199});
  struct run_case {
    uint32_t key;
    bool escape;
    bool returned;
    uint32_t effect;
  };
  const uint32_t both = pal::DROPEFFECT_COPY | pal::DROPEFFECT_MOVE;
  for (run_case c : {run_case{0, false, true, pal::DROPEFFECT_MOVE}, run_case{pal::MK_CONTROL, false, true, pal::DROPEFFECT_COPY},
                     run_case{0, true, true, 0}}) {
    from->calls.clear(), to->calls.clear();
    const uint32_t held = pal::MK_LBUTTON | c.key;
    std::vector<pal::drag_step> steps = {{150, 150, held}, {450, 150, held}, {460, 150, held}};
    steps.push_back(c.escape ? pal::drag_step{460, 150, held, true} : pal::drag_step{460, 150, c.key});
    pal::set_headless_drag_steps(steps);
    tool::handle<data> d = items_of({new text_item(u"hello"), new html_item()});
    uint32_t modes = both;
    EXPECT_EQ(from->do_drag(d, modes, nullptr, nullptr, {0, 0}), c.returned);
    EXPECT_EQ(modes, c.effect);
    EXPECT_FALSE(from->drag_in_progress);
    if (c.escape) {
      EXPECT_EQ(from->calls, (strings{"enter 3 html text", "leave", "cancel in drag"}));
      EXPECT_EQ(to->calls, (strings{"enter 3 html text", "over 2 html text", "leave"}));
    } else {
      EXPECT_EQ(to->calls.back(), "drop " + std::to_string(c.effect) + " html text at 60,50");
    }
  }
}

TEST_F(drag_windows, a_step_action_runs_in_the_drag_after_that_step) {
  drop_window* from = make_drop({100, 100, 299, 199});
  drop_window* to = make_drop({400, 100, 599, 199});
  const uint32_t held = pal::MK_LBUTTON;
  std::vector<pal::drag_step> steps = {{450, 150, held}, {460, 150, held}, {460, 150, 0}};
  strings seen;
  bool in_drag = false;
  steps[0].after = [&] {
    seen = to->calls;
    in_drag = from->drag_in_progress;
  };
  pal::set_headless_drag_steps(steps);
  uint32_t modes = pal::DROPEFFECT_COPY;
  EXPECT_TRUE(from->do_drag(items_of({new text_item(u"hi")}), modes, nullptr, nullptr, {0, 0}));
  // Taken once the pointer entered the target, before it moved on or dropped.
  EXPECT_EQ(seen, (strings{"enter 1 text"}));
  EXPECT_TRUE(in_drag);
  EXPECT_EQ(to->calls.back(), "drop 1 text at 60,50");
}

}  // namespace
