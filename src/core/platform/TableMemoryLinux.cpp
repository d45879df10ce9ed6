#include "core/platform/TableMemory.h"

#include <cstdlib>
#include <sys/mman.h>

namespace regsniper {

void* AllocateTableBlock(size_t bytes, size_t alignment) {
    if (alignment == 0) {
        return std::malloc(bytes);
    }
    void* block = std::aligned_alloc(alignment, bytes);
#ifdef MADV_HUGEPAGE
    if (block != nullptr) {
        madvise(block, bytes, MADV_HUGEPAGE);
    }
#endif
    return block;
}

void FreeTableBlock(void* block) {
    std::free(block);
}

} // namespace regsniper
