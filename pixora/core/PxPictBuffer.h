// Pixel memory of pictures. A photograph's pixels take tens of megabytes;
// taken fresh from the system, every page of them costs the kernel a fault
// and a clearing, which over a run of large photographs is a tenth of the
// time. Each thread therefore keeps the largest buffer it gave back and
// hands it to its next picture that fits.
#pragma once

#include <cstddef>

namespace pxpict {

// A buffer of at least bytes bytes, or null when memory runs out. Cleared
// when clear is true; otherwise its bytes are whatever memory held.
unsigned char* TakeBuffer(std::size_t bytes, bool clear);
// Gives back a buffer from TakeBuffer (null is allowed).
void GiveBackBuffer(unsigned char* buffer);
// Frees the buffer this thread keeps, for the end of a long run.
void FreeKeptBuffer();
// The capacity of the buffer this thread keeps, or 0.
std::size_t KeptBufferBytes();

// Buffers smaller than this come and go through the allocator alone; those
// larger than the second are never kept.
constexpr std::size_t kSmallestKept = std::size_t{1} << 20;
constexpr std::size_t kLargestKept = std::size_t{256} << 20;

}  // namespace pxpict
