#include "pixora/core/PxPictBuffer.h"

#include <cstring>
#include <utility>

namespace pxpict {

// The one buffer a thread keeps between pictures.
struct KeptBuffer {
  PixelBuffer::Block block;
  std::size_t capacity = 0;

  // Takes a block given back when it is worth keeping; frees it otherwise.
  void Offer(PixelBuffer::Block given, std::size_t givenCapacity) {
    const bool keep = givenCapacity >= kSmallestKept && givenCapacity <= kLargestKept &&
                      (!block || capacity < givenCapacity);
    if (!keep) return;  // given frees its block as it goes
    block = std::move(given);
    capacity = givenCapacity;
  }
  PixelBuffer TakeIfFits(std::size_t bytes) {
    if (!block || capacity < bytes) return PixelBuffer();
    return PixelBuffer(std::move(block), std::exchange(capacity, 0));
  }
  void Free() {
    block.reset();
    capacity = 0;
  }
};

namespace {
thread_local KeptBuffer t_kept;
}  // namespace

PixelBuffer PixelBuffer::Take(std::size_t bytes, bool clear) {
  if (PixelBuffer kept = t_kept.TakeIfFits(bytes)) {
    if (clear) std::memset(kept.Data(), 0, bytes);
    return kept;
  }
  // Fresh memory of this size comes from the system already zero, so
  // calloc clears it without touching it.
  void* memory = clear ? std::calloc(1, bytes) : std::malloc(bytes);
  if (!memory) return PixelBuffer();
  return PixelBuffer(Block(static_cast<unsigned char*>(memory)), bytes);
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
  if (this != &other) {
    Reset();
    m_block = std::move(other.m_block);
    m_capacity = std::exchange(other.m_capacity, 0);
  }
  return *this;
}

void PixelBuffer::Reset() {
  if (m_block) t_kept.Offer(std::move(m_block), m_capacity);
  m_block.reset();
  m_capacity = 0;
}

void FreeKeptBuffer() { t_kept.Free(); }

std::size_t KeptBufferBytes() { return t_kept.block ? t_kept.capacity : 0; }

}  // namespace pxpict
