// The script class Storage: a database file whose root object or array, and everything reachable
// from it through properties and items, is stored at each write-back and read back as script
// objects, one script object per stored id while it lives.
#pragma once

namespace vks {

// Registers the class Storage for every machine made afterwards and installs the collector's
// storage hooks; once per process, before the machines that use it are made.
void install_storage();

}  // namespace vks
