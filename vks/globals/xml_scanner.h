// The class XMLScanner: a pull tokenizer of XML and HTML text read from a Stream object.
#pragma once

namespace vks {

class VM;

// Defines XMLScanner with its methods, properties and token-code constants in the root
// namespace.
void define_xml_scanner_class(VM* vm);

}  // namespace vks
