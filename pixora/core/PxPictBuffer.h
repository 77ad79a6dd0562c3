// Pixel memory of pictures. A photograph's pixels take tens of megabytes;
// taken fresh from the system, every page of them costs the kernel a fault
// and a clearing, which over a run of large photographs is a tenth of the
// time. Each thread therefore keeps the largest buffer it gave back and
// hands it to its next picture that fits; one too small for the next is
// freed before that one is taken. (Thumbnails reduced while they are read
// hold no full picture; the pictures read whole, for a conversion say, are
// what this serves.)
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <utility>

#include "pixora/core/PixoraApi.h"

namespace pxpict {

// A block of pixel memory with its capacity. Destroying or resetting it
// gives the block back: the thread keeps it when it is the largest one of
// a size worth keeping, and frees it otherwise.
class PIXORA_API PixelBuffer {
 public:
  PixelBuffer() = default;
  // At least bytes bytes, or an empty buffer when memory runs out. Cleared
  // when clear is true; otherwise its bytes are whatever memory held.
  static PixelBuffer Take(std::size_t bytes, bool clear);

  PixelBuffer(PixelBuffer&& other) noexcept
      : m_block(std::move(other.m_block)), m_capacity(std::exchange(other.m_capacity, 0)) {}
  PixelBuffer& operator=(PixelBuffer&& other) noexcept;
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;
  ~PixelBuffer() { Reset(); }

  unsigned char* Data() const { return m_block.get(); }
  std::size_t Capacity() const { return m_capacity; }
  explicit operator bool() const { return m_block != nullptr; }
  // Gives the block back now; the buffer becomes empty.
  void Reset();

 private:
  struct FreeBlock {
    void operator()(unsigned char* block) const { std::free(block); }
  };
  using Block = std::unique_ptr<unsigned char, FreeBlock>;
  PixelBuffer(Block block, std::size_t capacity) : m_block(std::move(block)), m_capacity(capacity) {}
  friend struct KeptBuffer;

  Block m_block;
  std::size_t m_capacity = 0;
};

// Frees the buffer this thread keeps, for the end of a long run.
PIXORA_API void FreeKeptBuffer();
// The capacity of the buffer this thread keeps, or 0.
std::size_t KeptBufferBytes();

// Buffers smaller than this come and go through the allocator alone; those
// larger than the second are never kept.
constexpr std::size_t kSmallestKept = std::size_t{1} << 20;
constexpr std::size_t kLargestKept = std::size_t{256} << 20;

}  // namespace pxpict
