// Memory for the big in-memory tables: blocks the system may back with huge pages.
#pragma once
#include <cstddef>

namespace regsniper {

// `bytes` left uninitialised (pages never written cost nothing), on an `alignment` boundary
// when it is not 0; a block of whole huge pages is offered to the system as one (Linux: madvise).
// Null when there is no memory.
void* AllocateTableBlock(size_t bytes, size_t alignment);
void FreeTableBlock(void* block);

} // namespace regsniper
