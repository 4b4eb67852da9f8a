// An integrity check of an open database: the index, the space bitmap and the B-trees.
#pragma once

#include <string>

class dbDatabase;

// Walks the working state: every live object and page lies inside the file, no two overlap,
// every unit they use is allocated, the free list is sound, every B-tree is ordered within and
// across its pages with its leaves at one depth, its pages within capacity and none empty where
// none can be, and every page object belongs to one tree. Outside a transaction also: every object
// is reached from the root object, from an index or in the descriptor chain, and every allocated
// unit belongs to a structure (nothing leaks). With allow_garbage, objects that a collection would
// free pass. The first problem found, or "" when none.
std::string db_check_integrity(dbDatabase& db, bool allow_garbage = false);
