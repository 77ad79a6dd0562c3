// The colour profile (ICC) a file embeds for its picture, as its bytes.
// A coder hands it to the sink of its read (CPxRowSink::SetColourProfile)
// in whatever form its format stores it, joined into one block; it is
// shared and never changed once made, so pictures, images and the rows of
// a reduction can hold the same one. What the bytes mean is worked out by
// pixora/pixels/PxColourManagement.h.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

using PxColourProfile = std::shared_ptr<const std::vector<unsigned char>>;

// A profile of the size bytes at data; none (null) for an empty block.
inline PxColourProfile MakeColourProfile(const unsigned char* data, std::size_t size) {
  if (!data || size == 0) return nullptr;
  return std::make_shared<const std::vector<unsigned char>>(data, data + size);
}
