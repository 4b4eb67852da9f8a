// html::wake_ui: asks the UI for an idle pass soon, after asynchronous work was posted or started.
// The view layer installs the handler when it registers its first view; until then waking does
// nothing.
#pragma once

namespace html {

using wake_ui_handler = void (*)();

void wake_ui();
// Installs the handler and returns the one it replaced; null uninstalls.
wake_ui_handler set_wake_ui_handler(wake_ui_handler h);

}  // namespace html
