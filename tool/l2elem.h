// tool::l2elem<T>: the links of an intrusive doubly linked ring. An unlinked element points to
// itself; a list is headed by one element that holds no item.
#pragma once

namespace tool {

template <typename T>
class l2elem {
 public:
  l2elem() = default;
  l2elem(const l2elem&) = delete;
  l2elem& operator=(const l2elem&) = delete;
  ~l2elem() { unlink(); }

  bool is_linked() const { return l_next != this; }

  // Links this element directly after `at`, leaving any ring it was in first.
  void link_after(l2elem* at) {
    unlink();
    l_prev = at;
    l_next = at->l_next;
    at->l_next->l_prev = this;
    at->l_next = this;
  }
  void unlink() {
    l_prev->l_next = l_next;
    l_next->l_prev = l_prev;
    l_next = l_prev = this;
  }

  l2elem* next_link() const { return l_next; }
  l2elem* prev_link() const { return l_prev; }
  T* item() { return static_cast<T*>(this); }

 private:
  l2elem* l_next = this;
  l2elem* l_prev = this;
};

}  // namespace tool
