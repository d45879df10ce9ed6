#include "core/platform/TableMemory.h"

#include <malloc.h>

namespace regsniper {

// Large pages on Windows need a privilege ordinary users lack; the blocks are plain aligned
// memory there.
void* AllocateTableBlock(size_t bytes, size_t alignment) {
    return _aligned_malloc(bytes, alignment == 0 ? alignof(std::max_align_t) : alignment);
}

void FreeTableBlock(void* block) {
    _aligned_free(block);
}

} // namespace regsniper
