// When the plain-text editors check spelling, by their "spellcheck" attribute.
#pragma once

namespace html {
class element;
}

namespace html::behavior {

// Multi-line editors check unless the attribute is exactly "disable", "no" or "false".
bool textarea_spellcheck_on(html::element* e);
// Single-line editors read the attribute as a boolean: absent, "false", "no" and "off" are off.
bool edit_spellcheck_on(html::element* e);

}  // namespace html::behavior
