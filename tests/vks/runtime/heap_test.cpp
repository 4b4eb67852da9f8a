// The heap and its collector: growth, moves and forwarding, roots of every kind, finalisation,
// resizing, size caps, and the stress mode that catches raw pointers kept across allocations.
#include <thread>

#include "tool/address_sanitizer.h"
#include "tool/async/dispatch.h"
#include "tool/async/entity.h"
#include "vks/runtime/gcable.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "runtime_fixture.h"

namespace vks::testing {
namespace {

using Heap = Machine;

constexpr size_t MiB = 1024 * 1024;

// A FixedVector of about `bytes` bytes.
value big_vector(VM* vm, size_t bytes) { return vm->new_vector(bytes / 8 - 3, &fixed_vector_dispatch); }

TEST_F(Heap, GrowsWhenLessThanAQuarterOfTheLiveBytesStaysFree) {
  vm->set_stress(false);
  ASSERT_EQ(vm->current_space()->size(), 2 * MiB);
  value live = big_vector(vm, 1700 * 1024);
  protector_t hold(vm, live);
  while (vm->current_space()->limit - vm->current_space()->free > 100 * 1024)
    big_vector(vm, 64 * 1024);  // garbage until the request no longer fits
  value request = big_vector(vm, 100 * 1024);
  EXPECT_EQ(vm->current_space()->size(), 4 * MiB);
  EXPECT_EQ(vm->spare_space()->size(), 4 * MiB);
  EXPECT_TRUE(vm->current_space()->holds(ptr_of(request)));
  EXPECT_EQ(vector_count(live), 1700 * 1024 / 8 - 3);

  // 3.9 MiB live in 4 MiB spaces and a 300 KB request: 4.2 MiB rounds up to 8 MiB.
  live = 0;
  vm->collect_garbage();
  live = big_vector(vm, 3900 * 1024);
  big_vector(vm, 300 * 1024);
  EXPECT_EQ(vm->current_space()->size(), 8 * MiB);
  EXPECT_EQ(vm->spare_space()->size(), 8 * MiB);
  EXPECT_TRUE(vm->verify_heap());
}

TEST_F(Heap, GrowthLeavesHeadroomForLargeLiveSets) {
  // Sized to the live bytes plus the request alone, a 20 MiB live set would leave less than a
  // quarter free and every later collection would grow by one step.
  vm->set_stress(false);
  value live = big_vector(vm, 20 * MiB);
  protector_t hold(vm, live);
  uint64_t size = vm->current_space()->size();
  uint32_t collections = vm->collection_count();
  for (int i = 0; i < 64; ++i) big_vector(vm, MiB);  // garbage
  gc_stats after = vm->collect_garbage();
  EXPECT_GE(after.free_bytes, after.used_bytes / 2);
  EXPECT_EQ(vm->current_space()->size(), size);  // no further growth
  EXPECT_LE(vm->collection_count() - collections, 8u);
}

TEST_F(Heap, CopyingTwiceFindsTheForwardingRecord) {
  value a = vm->new_array(3);
  value b = a;                                  // a second word for the same object
  value view = (a & payload_mask) | (uint64_t(10) << 48);  // a typed view, tag 10
  protector_t hold(vm, a, b);
  vm->push(view);
  value before = a;
  vm->collect_garbage();
  EXPECT_NE(a, before);
  EXPECT_EQ(a, b);
  EXPECT_EQ(tag_of(vm->at_top()), 10u);
  EXPECT_EQ(vm->at_top() & payload_mask, a & payload_mask);
  vm->pop();
}

TEST_F(Heap, ForwardingRecordsAnswerWithErrors) {
  // The shape the collector leaves behind: the record, a header word, the new word.
  static value target[3] = {0, 0, 0};
  static value record[3] = {reinterpret_cast<value>(&broken_heart_dispatch), 0, 0};
  record[2] = ptr_value(target);
  value stale = ptr_value(record);
  EXPECT_EQ(dispatch_of(stale)->copy(vm, stale), ptr_value(target));
  EXPECT_EQ(dispatch_of(stale)->size(stale), 24u);
  value out = 0;
  EXPECT_EQ(error_of([&] { get_property(vm, &stale, symbol_of("x"), &out); }), err_no_property);
  EXPECT_EQ(error_of([&] { set_property(vm, stale, symbol_of("x"), int_value(1)); }),
            err_type_expected);
  EXPECT_NE(narrow(vm->error_message()).find("attempt to set property \"x\" on GCed object"),
            std::string::npos);
}

TEST_F(Heap, FinalisesUnreachableNativeInstancesOnce) {
  probe_class probe(vm);
  value kept = probe.make();
  protector_t hold(vm, kept);
  probe.make();  // unreachable
  vm->collect_garbage();
  EXPECT_EQ(probe.finalized, 1);
  vm->collect_garbage();
  EXPECT_EQ(probe.finalized, 1);
  EXPECT_EQ(dispatch_of(kept), probe.record);
}

TEST_F(Heap, CollectionFromAFinaliserIsIgnored) {
  static gc_stats nested;
  static int nested_error;
  probe_class probe(vm);
  probe.record->finalize = [](VM* vm, value v) {
    ++*reinterpret_cast<int*>(native_pointer(v));
    nested = vm->collect_garbage();
    // Allocating more than is free must not replace the space being finalised.
    nested_error = error_of([&] { vm->new_vector(8 * MiB / 8, &fixed_vector_dispatch); });
    vm->new_array(1);  // a small allocation that fits is fine
  };
  probe.make();
  gc_stats outer = vm->collect_garbage();
  EXPECT_EQ(probe.finalized, 1);
  EXPECT_EQ(nested.space_size + nested.free_bytes + nested.used_bytes, 0u);
  EXPECT_EQ(nested_error, err_memory);
  EXPECT_GT(outer.space_size, 0u);
  EXPECT_TRUE(vm->verify_heap());
}

TEST_F(Heap, ResizeWithARatio) {
  vm->set_stress(false);
  gc_stats plain = vm->collect_garbage();
  gc_stats resized = vm->collect_and_resize(1);
  // Twice the used bytes (rounded to 8), both spaces.
  EXPECT_EQ(resized.space_size, (plain.used_bytes * 2 + 7) / 8 * 8);
  EXPECT_EQ(vm->spare_space()->size(), resized.space_size);
  // A huge ratio neither wraps nor shrinks below the live data: it is refused, spaces kept.
  EXPECT_EQ(error_of([&] { vm->collect_and_resize(int64_t(1) << 40); }), err_memory);
  EXPECT_EQ(vm->current_space()->size(), resized.space_size);
  // A ratio whose product with the free bytes stays below the used bytes keeps the size.
  value live = big_vector(vm, resized.free_bytes / 2 + plain.used_bytes);
  protector_t hold(vm, live);
  gc_stats kept = vm->collect_and_resize(0);
  EXPECT_EQ(kept.space_size, vm->current_space()->size());
  EXPECT_TRUE(vm->verify_heap());
}

TEST_F(Heap, SizesOverTheCapFailBeforeAnythingChanges) {
  uint64_t size = vm->current_space()->size();
  uint32_t collections = vm->collection_count();
  struct allocation {
    const char* what;
    std::function<void()> run;
  };
  const allocation cases[] = {
      {"string", [&] { vm->new_string(nullptr, size_t(1) << 31); }},
      {"vector", [&] { vm->new_vector(size_t(1) << 62, &fixed_vector_dispatch); }},
      {"array", [&] { vm->new_array(size_t(1) << 33); }},
      {"bytes", [&] { vm->new_bytes(nullptr, size_t(1) << 32); }},
      {"raw", [&] { vm->allocate(~size_t(0) - 4); }},
  };
  for (const allocation& a : cases) {
    SCOPED_TRACE(a.what);
    EXPECT_EQ(error_of(a.run), err_memory);
    EXPECT_EQ(vm->current_space()->size(), size);
  }
  if (!vm->stress_mode()) {
    EXPECT_EQ(vm->collection_count(), collections);
  }
}

TEST_F(Heap, PerMachineLimit) {
  vm->set_stress(false);
  vm->set_heap_limit(3 * MiB);
  value live = big_vector(vm, 1900 * 1024);
  protector_t hold(vm, live);
  EXPECT_EQ(error_of([&] { big_vector(vm, 1200 * 1024); }), err_memory);
  EXPECT_EQ(vm->current_space()->size(), 2 * MiB);
  // What the limit still holds is taken: the spaces grow to the limit once.
  value more = big_vector(vm, 900 * 1024);
  EXPECT_NE(more, value(0));
  EXPECT_EQ(vm->current_space()->size(), 3 * MiB);
  EXPECT_TRUE(vm->verify_heap());
}

TEST_F(Heap, StringsMadeFromHeapTextSurviveTheMove) {
  value s = vm->new_string(u"heap text", 9);
  protector_t hold(vm, s);
  // The source characters lie in the heap; the allocation may move them.
  value copy = vm->new_string(string_data(s), string_length(s));
  EXPECT_EQ(printed(vm, copy), "heap text");
}

TEST_F(Heap, StringsJoinedSlicedAndFilledAcrossACollection) {
  vm->set_stress(true);  // every allocation collects, so each source moves before it is read
  value a = vm->new_string(u"left", 4);
  value b = UNDEFINED_VALUE, c = UNDEFINED_VALUE;
  protector_t hold(vm, a, b, c);
  b = vm->new_string(u"-right", 6);
  c = vm->concat_strings(a, b);
  EXPECT_EQ(printed(vm, c), "left-right");
  struct row {
    uint32_t start, count;
    const char* text;
  };
  for (const row& r : {row{2, 3, "ft-"}, row{8, 9, "ht"}, row{11, 1, ""}, row{0, 0, ""}})
    EXPECT_EQ(printed(vm, vm->new_substring(c, r.start, r.count)), r.text) << r.start;
  EXPECT_EQ(printed(vm, vm->new_string_filled(u'z', 3)), "zzz");
  vm->set_stress(false);
  EXPECT_EQ(error_of([&] { vm->new_string_filled(u'z', size_t(1) << 31); }), err_memory);
}

// Appends into a shared buffer never change a String already given out, and survive every move.
TEST_F(Heap, AppendsShareABufferWithoutChangingEarlierStrings) {
  vm->set_stress(true);
  std::u16string base(40, u'a');
  value s = vm->new_string(base.data(), base.size());
  value t = UNDEFINED_VALUE, u = UNDEFINED_VALUE, piece = UNDEFINED_VALUE;
  protector_t hold(vm, s, t, u, piece);
  piece = vm->new_string(u"xy", 2);
  s = vm->concat_strings(s, piece, true);
  ASSERT_EQ(string_capacity(s), string_appended);
  t = s;  // a second holder of the 42 units
  s = vm->concat_strings(s, piece, true);
  EXPECT_EQ(word_at(s, string_buffer_word), word_at(t, string_buffer_word));  // in place
  EXPECT_EQ(printed(vm, t), narrow(base) + "xy");
  EXPECT_EQ(printed(vm, s), narrow(base) + "xyxy");
  EXPECT_TRUE(string_terminated(s));
  EXPECT_FALSE(string_terminated(t));
  // t no longer ends the buffer: appending to it copies, and s keeps its text.
  u = vm->concat_strings(t, vm->new_string(u"q", 1), true);
  EXPECT_NE(word_at(u, string_buffer_word), word_at(s, string_buffer_word));
  EXPECT_EQ(printed(vm, u), narrow(base) + "xyq");
  EXPECT_EQ(printed(vm, s), narrow(base) + "xyxy");
  // A String appended to itself, and a plain concatenation that continues an appended left.
  s = vm->concat_strings(s, s, false);
  EXPECT_EQ(printed(vm, s), narrow(base) + "xyxy" + narrow(base) + "xyxy");
  // The copy made for NUL-reading callers is plain and ends with a NUL.
  value flat = vm->terminated_string(t);
  EXPECT_NE(string_capacity(flat), string_appended);
  EXPECT_EQ(string_data(flat)[string_length(flat)], 0);
  EXPECT_EQ(printed(vm, flat), narrow(base) + "xy");
  EXPECT_TRUE(vm->verify_heap());
}

TEST_F(Heap, ShortAppendsStayPlain) {
  value s = vm->new_string(u"ab", 2);
  protector_t hold(vm, s);
  s = vm->concat_strings(s, s, true);
  EXPECT_EQ(string_capacity(s), string_length(s));
  EXPECT_EQ(printed(vm, s), "abab");
}

// Pushes grow the store geometrically; a collection keeps modest spare room, trims a store far
// above the length and clears the slots past it.
TEST_F(Heap, ArrayStoresGrowGeometricallyAndCollectionsTrimOnlyFarAboveTheLength) {
  value a = vm->new_array(0);
  protector_t hold(vm, a);
  int reallocations = 0;
  for (int i = 0; i < 100000; ++i) {
    uint32_t before = array_capacity(a);
    array_push(vm, a, int_value(i));
    if (array_capacity(a) != before) ++reallocations;
  }
  EXPECT_LE(reallocations, 30);
  uint32_t capacity = array_capacity(a);
  vm->collect_garbage();
  EXPECT_EQ(array_capacity(a), capacity);  // within twice the length: kept
  array_push(vm, a, int_value(7));
  EXPECT_EQ(array_capacity(a), capacity);

  value held = vm->new_string(u"held", 4);
  array_store(a, 10, held);
  array_resize(vm, a, 11);
  array_resize(vm, a, 10);  // slot 10 still holds the String
  vm->collect_garbage();
  EXPECT_EQ(array_capacity(a), 15u);
  EXPECT_EQ(array_length(a), 10u);
  EXPECT_EQ(vector_item(word_at(a, aw_items), 10), UNDEFINED_VALUE);
  EXPECT_EQ(vector_item(word_at(a, aw_items), 9), int_value(9));
  EXPECT_TRUE(vm->verify_heap());
}

// ---- Roots: each kind keeps its object and sees it moved; without it the object dies.

struct gcable_entity : tool::async::entity, gcable {
  gcable_entity() : entity(tool::async::dispatch::current()) {}
  void* interface_of(const void* tag) override {
    return tag == gcable::tag() ? static_cast<gcable*>(this) : nullptr;
  }
  void forward(VM* vm) override { gc_forward(vm, held); }
  value held = 0;
};

struct holder_callback : gc_callback {
  using gc_callback::gc_callback;
  void forward(VM* vm) override { gc_forward(vm, held); }
  value held = 0;
};

class rooted_vm : public VM {
 public:
  void forward_roots() override { gc_forward(this, own); }
  value own = 0;
};

struct root_kind {
  const char* name;
  // Holds v and returns a reader of the held word; the releaser drops it.
  std::function<std::function<value()>(rooted_vm*, value, std::function<void()>&)> attach;
};

value host_root = 0;

const root_kind root_kinds[] = {
    {"register",
     [](rooted_vm* vm, value v, std::function<void()>& drop) {
       vm->registers[1] = v;
       drop = [vm] { vm->registers[1] = UNDEFINED_VALUE; };
       return [vm] { return vm->registers[1]; };
     }},
    {"class object",
     [](rooted_vm* vm, value v, std::function<void()>& drop) {
       vm->error_class = v;
       drop = [vm] { vm->error_class = 0; };
       return [vm] { return vm->error_class; };
     }},
    {"nested root frames",
     [](rooted_vm* vm, value v, std::function<void()>& drop) {
       auto* outer_word = new value(vm->global_namespace());  // no allocation before v is held
       auto* inner_word = new value(v);
       auto* outer = new protector_t(vm, *outer_word);
       auto* inner = new protector_t(vm, *inner_word);
       drop = [=] {
         delete inner;
         delete outer;
         delete inner_word;
         delete outer_word;
       };
       return [inner_word] { return *inner_word; };
     }},
    {"pinned from another thread",
     [](rooted_vm* vm, value v, std::function<void()>& drop) {
       auto* pin = new pinned_value;
       std::thread([&] { pin->pin(vm, v); }).join();
       drop = [pin] {
         std::thread([pin] { pin->unpin(); }).join();
         delete pin;
       };
       return [pin] { return pin->get(); };
     }},
    {"collector callback",
     [](rooted_vm* vm, value v, std::function<void()>& drop) {
       auto* cb = new holder_callback(vm);
       cb->held = v;
       drop = [cb] { delete cb; };
       return [cb] { return cb->held; };
     }},
    {"GC_vector",
     [](rooted_vm* vm, value v, std::function<void()>& drop) {
       auto* list = new GC_vector(vm);
       list->items = {int_value(1), v};
       drop = [list] { delete list; };
       return [list] { return list->items[1]; };
     }},
    {"value stack",
     [](rooted_vm* vm, value v, std::function<void()>& drop) {
       vm->push(v);
       vm->push(int_value(7));
       drop = [vm] { vm->drop(2); };
       return [vm] { return vm->at_top(1); };
     }},
    {"gcable entity",
     [](rooted_vm*, value v, std::function<void()>& drop) {
       auto* e = new gcable_entity;
       e->add_ref();
       e->held = v;
       drop = [e] {
         e->held = 0;
         e->release();
         tool::async::dispatch::current()->close_finished();
       };
       return [e] { return e->held; };
     }},
    {"host hook",
     [](rooted_vm* vm, value v, std::function<void()>& drop) {
       host_root = v;
       vm->set_host_roots([](VM* m, void*) { gc_forward(m, host_root); }, nullptr);
       drop = [vm] { vm->set_host_roots(nullptr, nullptr); };
       return [] { return host_root; };
     }},
    {"machine's own roots",
     [](rooted_vm* vm, value v, std::function<void()>& drop) {
       vm->own = v;
       drop = [vm] { vm->own = 0; };
       return [vm] { return vm->own; };
     }},
};

TEST(HeapRoots, EachKindKeepsAndForwardsItsObject) {
  for (const root_kind& kind : root_kinds) {
    SCOPED_TRACE(kind.name);
    auto* vm = new rooted_vm;
    probe_class probe(vm);
    std::function<void()> drop;
    auto read = kind.attach(vm, probe.make(), drop);
    value before = read();
    for (int i = 0; i < 3; ++i) vm->collect_garbage();
    EXPECT_EQ(probe.finalized, 0);
    EXPECT_NE(read(), before);
    EXPECT_EQ(dispatch_of(read()), probe.record);
    EXPECT_TRUE(vm->current_space()->holds(ptr_of(read())));
    drop();
    vm->collect_garbage();
    EXPECT_EQ(probe.finalized, 1);
    delete vm;
  }
}

TEST(HeapRoots, PinsFromAnotherThreadDuringCollections) {
  VM vm;
  probe_class probe(&vm);
  value v = probe.make();
  pinned_value pin(&vm, v);
  std::atomic<bool> stop{false};
  std::thread other([&] {
    while (!stop) {
      pinned_value extra;
      {
        // Read and pin under the lock: no collection may move the object in between.
        tool::critical_section::lock hold(vm.lock());
        extra.pin(&vm, pin.get());
      }
      EXPECT_TRUE(extra.is_pinned());
    }
  });
  for (int i = 0; i < 50; ++i) vm.collect_garbage();
  stop = true;
  other.join();
  EXPECT_EQ(dispatch_of(pin.get()), probe.record);
  EXPECT_EQ(probe.finalized, 0);
  EXPECT_TRUE(vm.verify_heap());
}

TEST(HeapRoots, MachineDestructionLetsGoOfPinsAndCallbacks) {
  auto* vm = new VM;
  probe_class probe(vm);
  pinned_value pin(vm, probe.make());
  holder_callback cb(vm);
  delete vm;  // finalises what lives, empties the pin, detaches the callback
  EXPECT_EQ(probe.finalized, 1);
  EXPECT_FALSE(pin.is_pinned());
  EXPECT_EQ(cb.vm(), nullptr);
  pin.unpin();  // a no-op now
}

// ---- Stress mode: every allocation collects, the old space is poisoned.

value keeps_raw_pointer(VM* vm, value, value) {
  value a = vm->new_array(4);
  value* items = vector_items(word_at(a, aw_items));  // raw pointer into the heap
  vm->new_array(1);                                   // moves everything
  return items[0];                                    // reads the from-space
}

TEST(HeapStress, RawPointerKeptAcrossAnAllocationIsCaught) {
  if (!TOOL_ADDRESS_SANITIZER) GTEST_SKIP() << "needs AddressSanitizer";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        VM vm;
        vm.set_stress(true);
        call(&vm, keeps_raw_pointer, UNDEFINED_VALUE, {});
      },
      "use-after-(poison|free)");
}

TEST(HeapStress, VerifierPassesAfterEveryCollection) {
  VM vm;
  vm.set_stress(true);
  value a = vm.new_array(0);
  protector_t hold(&vm, a);
  for (int i = 0; i < 40; ++i) {
    value s = vm.new_string(u"x", 1);
    protector_t hold_s(&vm, s);
    array_push(&vm, a, s);
    array_push(&vm, a, make_value_list2(&vm, s, int_value(i)));
  }
  EXPECT_EQ(array_length(a), 80u);
  EXPECT_EQ(printed(&vm, vector_item(word_at(a, aw_items), 79)), "39");
  EXPECT_TRUE(vm.verify_heap());
}

}  // namespace
}  // namespace vks::testing
