// File dialogs and media variables of an engine window on a real X server: the GTK chooser holds
// what the window asked for (kind, folder, proposed name, filters), a chooser answered inside the
// layer's nested loop gives the chosen file back, and the screen's depth and pointer reach the
// media variables.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "html/view/window_params.h"
#include "mswin/window.h"
#include "pal/window/file_dialogs.h"
#include "pal/window/message_queue.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "tool/utf8.h"

namespace {

intptr_t plain_procedure(pal::window_handle w, uint32_t code, uintptr_t wp, intptr_t lp) {
  return pal::default_window_procedure(w, code, wp, lp);
}

class dialogs_on_display : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_STREQ(pal::window_driver_name(), "gtk");
    pal::window_class cls;
    cls.name = u"dialogs-display-test";
    cls.procedure = plain_procedure;
    pal::register_class(cls);
    pal::create_window_params c;
    c.class_name = cls.name;
    c.style = pal::WS_OVERLAPPEDWINDOW | pal::WS_VISIBLE;
    c.x = 50, c.y = 50, c.width = 800, c.height = 600;
    h = pal::create_window(c);
    ASSERT_NE(h, 0u);
    html::window_params p(html::WINDOW_TYPE_FRAME);
    w = new mswin::window(p);
    w->on_attach(h);
    std::string m = "<html><body>x</body></html>";
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size());
    p.url = tool::string("about:test");
    ASSERT_TRUE(w->setup(p));
    temp = std::filesystem::temp_directory_path() / ("lx-dialogs-display-" + std::to_string(getpid()));
    std::filesystem::create_directories(temp / "d");
    std::ofstream(temp / "d" / "a.txt") << "a";
  }
  void TearDown() override {
    pal::set_file_chooser_hook(nullptr);
    if (w) w->detach(), w->on_detach();
    w = nullptr;
    if (h) pal::destroy_window(h);
    std::filesystem::remove_all(temp);
  }
  static std::string narrow(const tool::wstring& s) {
    tool::string u = tool::to_utf8(s.view());
    return std::string(u.view().start, u.view().length);
  }
  pal::window_handle h = 0;
  tool::handle<mswin::window> w;
  std::filesystem::path temp;
};

TEST_F(dialogs_on_display, TheGtkChooserHoldsWhatTheWindowAskedFor) {
  std::vector<pal::file_chooser_setup> shown;
  pal::set_file_chooser_hook([&](const pal::file_chooser_setup& s, std::vector<std::string>& chosen) {
    shown.push_back(s);
    chosen = {(temp / "d" / "a.txt").string()};
    return true;
  });
  std::u16string path = tool::from_utf8(tool::chars((temp.string() + "/d/a.txt").c_str())).view().start;
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    shown.clear();
    auto result = w->open_file_dialog(kind, tool::wchars(u"Choose"), tool::wchars(path.data(), path.size()),
                                      tool::wchars(u"txt"), tool::wchars(u"Text|*.txt|All|*"));
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(narrow(result[0]), (temp / "d" / "a.txt").string());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Choose");
    EXPECT_EQ(shown[0].folder, (temp / "d").string());
    EXPECT_EQ(shown[0].select_multiple, kind == 1);
    EXPECT_EQ(shown[0].overwrite_confirmation, kind == 2);
    ASSERT_EQ(shown[0].filters.size(), 2u);
    EXPECT_EQ(shown[0].filters[0].name, "Text");
    EXPECT_EQ(shown[0].filters[1].name, "All");
    if (kind == 2) {
      EXPECT_EQ(shown[0].name, "a.txt");
    }
  }
}

// Answers the in-process chooser dialog once it is up: the file selected, and once the dialog
// shows it selected (folders load asynchronously), its accept button clicked.
struct answer_plan {
  std::string file;
  bool selected = false, answered = false;
  int ticks = 0;
};

gboolean answer_chooser(gpointer data) {
  auto* plan = static_cast<answer_plan*>(data);
  if (++plan->ticks > 200) return G_SOURCE_REMOVE;  // 10 s: give up, the test fails
  GList* tops = gtk_window_list_toplevels();
  for (GList* at = tops; at; at = at->next) {
    if (!GTK_IS_FILE_CHOOSER_DIALOG(at->data) || !gtk_widget_get_visible(GTK_WIDGET(at->data))) continue;
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(at->data);
    if (!plan->selected) {
      plan->selected = gtk_file_chooser_set_filename(chooser, plan->file.c_str());
      continue;
    }
    gchar* now = gtk_file_chooser_get_filename(chooser);
    bool ready = now && plan->file == now;
    g_free(now);
    if (!ready) continue;
    if (GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(at->data), GTK_RESPONSE_ACCEPT)) {
      gtk_button_clicked(GTK_BUTTON(accept));
      plan->answered = true;
    }
  }
  g_list_free(tops);
  return plan->answered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

TEST_F(dialogs_on_display, AChooserAnsweredInsideTheNestedLoopGivesItsFile) {
  answer_plan plan;
  plan.file = (temp / "d" / "a.txt").string();
  g_timeout_add(50, answer_chooser, &plan);
  std::u16string path = tool::from_utf8(tool::chars((temp.string() + "/d/").c_str())).view().start;
  auto result = w->open_file_dialog(0, tool::wchars(u"Open"), tool::wchars(path.data(), path.size()), {}, {});
  EXPECT_TRUE(plan.answered);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(narrow(result[0]), plan.file);
}

TEST_F(dialogs_on_display, TheScreensDepthAndPointerReachTheMediaVariables) {
  w->update_media_variables();
  tool::value v;
  ASSERT_TRUE(w->variable(tool::chars("color"), v));
  EXPECT_EQ(v.get_int(), 24);  // the test server's screen
  ASSERT_TRUE(w->variable(tool::chars("color-index"), v));
  EXPECT_EQ(v.get_int(), 16777216);
  ASSERT_TRUE(w->variable(tool::chars("has-mouse"), v));
  EXPECT_EQ(v.get_int(), 1);
  ASSERT_TRUE(w->variable(tool::chars("width"), v));
  EXPECT_EQ(v.get_length_thousandths(), 800000);
  ASSERT_TRUE(w->variable(tool::chars("platform"), v));
  EXPECT_TRUE(v.to_string() == tool::wstring(u"Linux"));
}

}  // namespace
