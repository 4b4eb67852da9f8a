// mswin::install_desktop_services: hands the controls of documents (html/desktop_services.h) the
// system clipboard of html::clipboard and the window layer's warning beep.
#pragma once

namespace mswin {

// Installs the engine's clipboard and beep as the documents' desktop services; idempotent.
void install_desktop_services();

}  // namespace mswin
