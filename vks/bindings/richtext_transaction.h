// The RichtextTransaction class, whose objects a `transact` call hands to its function.
#pragma once

namespace vks {

class xvm;

// Defines the class in the machine's current namespace (after Image).
void register_richtext_transaction_class(xvm* vm);

}  // namespace vks
