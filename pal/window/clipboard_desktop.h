// The desktop side of the clipboard (internal to pal/window): who owns the CLIPBOARD selection,
// reading another owner's targets, and offering the store's targets as the owner.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pal::clipboard_detail {

enum class selection_owner : uint8_t { none, this_process, other };

class desktop_clipboard {
 public:
  virtual ~desktop_clipboard() = default;
  virtual selection_owner owner() = 0;
  // The other owner's targets; false when it gave none in time.
  virtual bool read_targets(std::vector<std::string>& targets) = 0;
  // One target's bytes within the block limit; false when refused, too large or late.
  virtual bool read(const std::string& target, std::vector<uint8_t>& bytes) = 0;
  // Takes the selection and offers these targets (none: the selection is held empty).
  virtual void offer(const std::vector<std::string>& targets) = 0;
};

// The GTK driver's desktop clipboard, made on first use; null with the headless driver and on
// any thread but the main one.
desktop_clipboard* desktop();
desktop_clipboard* make_x11_clipboard();

// The store's bytes of a target, for the owner's answers; false when it holds none.
bool serve_target(std::string_view target, std::vector<uint8_t>& out);
// Another program took the selection: the store no longer is the clipboard.
void selection_lost();
// The selection's owner changed (GTK "owner-change"): the sequence number grows.
void owner_changed();

}  // namespace pal::clipboard_detail
