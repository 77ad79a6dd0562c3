#include "pixora/core/PxPictBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace pxpict {
namespace {

// Each buffer starts with a header holding its capacity; the caller's bytes
// follow it, aligned as malloc aligns.
constexpr std::size_t kHeader = 64;

std::size_t CapacityOf(unsigned char* buffer) {
  std::size_t capacity;
  std::memcpy(&capacity, buffer - kHeader, sizeof capacity);
  return capacity;
}

struct KeptBuffer {
  unsigned char* buffer = nullptr;
  ~KeptBuffer() { Free(); }
  void Free() {
    if (buffer) std::free(buffer - kHeader);
    buffer = nullptr;
  }
};

thread_local KeptBuffer t_kept;

}  // namespace

unsigned char* TakeBuffer(std::size_t bytes, bool clear) {
  if (t_kept.buffer && CapacityOf(t_kept.buffer) >= bytes) {
    unsigned char* buffer = t_kept.buffer;
    t_kept.buffer = nullptr;
    if (clear) std::memset(buffer, 0, bytes);
    return buffer;
  }
  if (bytes > SIZE_MAX - kHeader) return nullptr;
  // Fresh memory of this size comes from the system already zero, so
  // calloc clears it without touching it.
  void* block = clear ? std::calloc(1, bytes + kHeader) : std::malloc(bytes + kHeader);
  if (!block) return nullptr;
  unsigned char* buffer = static_cast<unsigned char*>(block) + kHeader;
  std::memcpy(buffer - kHeader, &bytes, sizeof bytes);
  return buffer;
}

void GiveBackBuffer(unsigned char* buffer) {
  if (!buffer) return;
  const std::size_t capacity = CapacityOf(buffer);
  const bool keep = capacity >= kSmallestKept && capacity <= kLargestKept &&
                    (!t_kept.buffer || CapacityOf(t_kept.buffer) < capacity);
  if (!keep) {
    std::free(buffer - kHeader);
    return;
  }
  t_kept.Free();
  t_kept.buffer = buffer;
}

void FreeKeptBuffer() { t_kept.Free(); }

std::size_t KeptBufferBytes() { return t_kept.buffer ? CapacityOf(t_kept.buffer) : 0; }

}  // namespace pxpict
