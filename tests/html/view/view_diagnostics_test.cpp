// A view's diagnostic routing: the interceptor alone and detached while it runs, the output
// object, the process-wide channel, and the debug-mode ring handed over oldest first.
#include "html/view/view_diagnostics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "html/view/view.h"
#include "tool/debug_output.h"

namespace {

using html::view_diagnostics;

std::string narrow(tool::wchars t) {
  std::string s;
  for (char16_t c : t) s += char(c);
  return s;
}
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
tool::wchars w(const std::u16string& s) { return tool::wchars(s.data(), s.size()); }

struct recorder : html::view_debug_output {
  std::vector<std::string> seen;
  std::function<void(tool::wchars)> during;
  int output(int subsystem, int severity, tool::wchars text) override {
    seen.push_back(std::to_string(subsystem) + "/" + std::to_string(severity) + " " + narrow(text));
    if (during) during(text);
    return 7;
  }
};

// Records the process-wide channel for the test and restores it afterwards.
class Diagnostics : public ::testing::Test {
 protected:
  static void record(void* p, unsigned subsystem, unsigned severity, const char16_t* t, size_t n) {
    static_cast<Diagnostics*>(p)->channel.push_back(std::to_string(subsystem) + "/" +
                                                    std::to_string(severity) + " " +
                                                    narrow(tool::wchars(t, n)));
  }
  Diagnostics() : saved(tool::set_debug_output({&record, this})) {}
  ~Diagnostics() override { tool::set_debug_output(saved); }

  void say(view_diagnostics& d, bool debug, int i) {
    d.debug_message(debug, 1, 2, w(wide("m" + std::to_string(i))));
  }

  tool::debug_output_pair saved;
  std::vector<std::string> channel;
};

TEST_F(Diagnostics, DebugModeKeepsTheLast200UntilAnOutputIsAttached) {
  view_diagnostics d;
  for (int i = 0; i < 250; ++i) say(d, true, i);
  EXPECT_EQ(channel.size(), 250u);  // written to the channel as they came
  EXPECT_EQ(d.kept(), 200u);
  tool::handle<recorder> out = new recorder;
  d.set_debug_output(out);
  ASSERT_EQ(out->seen.size(), 200u);
  EXPECT_EQ(out->seen.front(), "1/2 m50");
  EXPECT_EQ(out->seen.back(), "1/2 m249");
  EXPECT_EQ(d.kept(), 0u);

  // Attached: messages go to the output only, and are not kept for another output.
  say(d, true, 300);
  EXPECT_EQ(out->seen.back(), "1/2 m300");
  EXPECT_EQ(channel.size(), 250u);
  EXPECT_EQ(d.debug_write(3, 0, w(u"x")), 7);
  tool::handle<recorder> second = new recorder;
  d.set_debug_output(second);
  EXPECT_TRUE(second->seen.empty());

  // Detached again: kept anew and handed to the next output.
  d.set_debug_output(nullptr);
  say(d, true, 400);
  EXPECT_EQ(channel.back(), "1/2 m400");
  d.set_debug_output(second);
  EXPECT_EQ(second->seen, std::vector<std::string>{"1/2 m400"});
}

TEST_F(Diagnostics, OutsideDebugModeNothingIsKept) {
  view_diagnostics d;
  for (int i = 0; i < 5; ++i) say(d, false, i);
  EXPECT_EQ(channel.size(), 5u);
  EXPECT_EQ(d.kept(), 0u);
  tool::handle<recorder> out = new recorder;
  d.set_debug_output(out);
  EXPECT_TRUE(out->seen.empty());
}

TEST_F(Diagnostics, InterceptorSeesEachMessageAloneAndNeverItsOwn) {
  view_diagnostics d;
  tool::handle<recorder> out = new recorder;
  d.set_debug_output(out);
  tool::handle<recorder> in = new recorder;
  tool::handle<recorder> replaced = new recorder;
  in->during = [&](tool::wchars text) {
    EXPECT_EQ(d.get_interceptor(), nullptr);
    if (narrow(text) == "m1") {
      d.debug_message(true, 9, 9, w(u"from the interceptor"));
      d.set_interceptor(replaced);  // replaced when the interceptor returns
    }
  };
  d.set_interceptor(in);
  say(d, true, 1);
  EXPECT_EQ(in->seen, std::vector<std::string>{"1/2 m1"});
  EXPECT_EQ(out->seen, std::vector<std::string>{"9/9 from the interceptor"});
  EXPECT_TRUE(channel.empty());
  EXPECT_EQ(d.get_interceptor(), in.ptr());
  EXPECT_TRUE(replaced->seen.empty());
}

TEST_F(Diagnostics, WithoutOutputOrChannelMessagesAreDropped) {
  tool::set_debug_output({});
  view_diagnostics d;
  say(d, false, 1);
  EXPECT_EQ(d.debug_write(1, 1, w(u"x")), 0);
  EXPECT_TRUE(channel.empty());
  EXPECT_EQ(d.kept(), 0u);
}

TEST_F(Diagnostics, AViewsPrintedMessagesGoThroughItsDiagnostics) {
  tool::handle<html::view> v(new html::view());
  v->set_debug_mode(0x101);  // the low byte: 1, debug mode on
  EXPECT_TRUE(v->is_debug_mode());
  {
    html::current_view_scope scope(v);
    html::debug_printf(2, 1, "first %d", 1);
    html::debug_printf(2, 1, "second");
  }
  EXPECT_EQ(channel, (std::vector<std::string>{"2/1 first 1", "2/1 second"}));
  tool::handle<recorder> out = new recorder;
  v->diagnostics.set_debug_output(out);
  EXPECT_EQ(out->seen, (std::vector<std::string>{"2/1 first 1", "2/1 second"}));

  tool::handle<recorder> spy = new recorder;
  v->diagnostics.set_interceptor(spy);
  {
    html::current_view_scope scope(v);
    html::debug_printf(0, 2, "caught");
  }
  EXPECT_EQ(spy->seen, (std::vector<std::string>{"0/2 caught"}));
  EXPECT_EQ(out->seen.size(), 2u);  // the interceptor took it alone
  v->set_debug_mode(255);           // the process default: off
  EXPECT_FALSE(v->is_debug_mode());
}

}  // namespace
