// An integrity check of an open database: the index, the space bitmap and the B-trees.
#pragma once

#include <string>

class dbDatabase;

// Walks the working state: every live object and page lies inside the file, no two overlap,
// every unit they use is allocated, the free list is sound, and every B-tree is ordered with its
// leaves at one depth and its pages within capacity. The first problem found, or "" when none.
std::string db_check_integrity(dbDatabase& db);
