/*
 * Supplies the default count check, which accepts everything; readers override it.
 */
#include "data/Archive.h"

void Archive::CheckCollectionCount(std::int32_t, std::size_t) const {}
