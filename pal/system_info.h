// The user's and the machine's identity and folders (in place of the system's user, computer-name,
// module-path and special-folder queries). Texts are UTF-8; a failure gives an empty text.
#pragma once

#include "tool/string.h"

namespace pal {

// The login name of the effective user.
tool::string user_name();
// The host name, as the kernel has it (possibly with a domain).
tool::string host_name();
// The host's fully qualified name as the resolver gives it (getaddrinfo's canonical name); the
// plain host name when the resolver has none.
tool::string canonical_host_name();
// The full path of the running executable.
tool::string executable_path();
// The current working folder.
tool::string current_folder();
// The user's home folder: $HOME, else the password entry's.
tool::string home_folder();
// The user's configuration folder: $XDG_CONFIG_HOME when absolute, else ~/.config.
tool::string config_home();

enum class user_folder { documents, public_share, downloads };
// A folder of the user's "user-dirs.dirs" file; without an entry, the default of the XDG user
// folders (~/Documents, ~/Public, ~/Downloads).
tool::string user_folder_path(user_folder which);

// The longest path the system accepts, terminator included.
int max_path_length();

}  // namespace pal
