// Start-up and shut-down of the process-wide name tables (tags and attribute names).
#pragma once

namespace html {

// With true, the first call registers the fixed tag rows and attribute names and sets a
// once-flag; later calls with true do nothing. With false, when the flag is set, clears it and
// releases the default styles of every tag row (the rows stay).
void init_name_tables(bool set_up);

// Registers the tables unless they were registered before; every lookup calls it, so that the
// tables are complete even before the master style bag sets them up. The caller holds the global
// names lock.
void ensure_name_tables();

}  // namespace html
