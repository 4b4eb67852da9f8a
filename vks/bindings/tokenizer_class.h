// The Tokenizer class: the tokens of an element's text in the markup or the source grammar, with
// their document positions, islands of one grammar inside the other, and the tag table's rows.
#pragma once

namespace vks {

class xvm;

// Defines the class in the machine's current namespace (after View).
void register_tokenizer_class(xvm* vm);

}  // namespace vks
