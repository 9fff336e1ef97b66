/*
 * Gives a z_stream an allocator that wipes each block before freeing it, so that zlib's working
 * memory leaves no data in the heap. The two functions belong together, because the free relies on
 * the size the allocation stored in front of the block.
 */
#include "core/crypto/ZlibStream.h"

#include <openssl/crypto.h>

#include <cstddef>
#include <cstdlib>
#include <limits>

namespace sv {
namespace {

// zlib hands no size to its free: each block starts with its own, kept where the alignment of any
// type leaves room.
constexpr std::size_t kSizeHeader = alignof(std::max_align_t) > sizeof(std::size_t) ? alignof(std::max_align_t)
                                                                                    : sizeof(std::size_t);

voidpf AllocateWiped(voidpf, uInt items, uInt size)
{
    const std::size_t count = std::size_t{items} * std::size_t{size};
    // Dividing back shows whether the product wrapped; a size of 0 is left out to avoid dividing
    // by zero.
    if (size != 0 && count / size != items)
        return Z_NULL;
    if (count > std::numeric_limits<std::size_t>::max() - kSizeHeader)
        return Z_NULL;
    auto* block = static_cast<unsigned char*>(std::malloc(kSizeHeader + count));
    if (block == nullptr)
        return Z_NULL;
    *reinterpret_cast<std::size_t*>(block) = count;
    return block + kSizeHeader;
}

void FreeWiped(voidpf, voidpf address)
{
    if (address == Z_NULL)
        return;
    auto* block = static_cast<unsigned char*>(address) - kSizeHeader;
    OPENSSL_cleanse(block + kSizeHeader, *reinterpret_cast<const std::size_t*>(block));
    std::free(block);
}

} // namespace

// Call it before zlib's init function, which already allocates.
void UseWipedMemory(z_stream& stream)
{
    stream.zalloc = AllocateWiped;
    stream.zfree = FreeWiped;
    stream.opaque = Z_NULL;
}

} // namespace sv
