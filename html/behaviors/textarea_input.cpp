// html::behavior::textarea_ctl: the input filter, input-method compositions and spell checking of
// the plain-text editors.
#include "html/behaviors/textarea_ctl.h"

#include "html/dom/element.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

// The "-filter" set comes with the input work: every character is taken meanwhile.
bool textarea_ctl::accept_char(char16_t, bool) { return true; }

// The "-filter" set comes with the input work: the text is left as it is meanwhile.
bool textarea_ctl::filter_text(tool::array<char16_t>& text) { return text.size() > 0; }

// The "-filter" parameter comes with the input work.
tool::wstring textarea_ctl::filter_source() { return tool::wstring(); }

// "noime" and the read-only rule come with the input work.
bool textarea_ctl::allows_ime(html::element*) { return true; }

// Compositions come with the input work.
bool textarea_ctl::set_composition(html::view*, tool::wchars, int32_t) { return false; }
bool textarea_ctl::end_composition(html::view*) { return false; }

// Spell checking comes with the input work.
bool textarea_ctl::spellcheck_enabled() { return false; }
bool textarea_ctl::schedule_spellcheck(html::view*) { return true; }
bool textarea_ctl::run_spellcheck(html::view*) { return false; }

// Language changes and the spelling menu come with the input work.
bool textarea_ctl::on_behavior_event(html::view*, html::element*, html::event_behavior&) { return false; }

}  // namespace html::behavior
