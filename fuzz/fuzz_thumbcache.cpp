// The shared thumbnail cache reading an entry another program wrote, on
// arbitrary bytes: no crash, no read outside the file, and an entry taken
// is a picture of at most 128 pixels a side whose pixels fill it; one
// without this file's URI and time is never taken.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "glimmerdex/engine/ThumbnailCache.h"

namespace {
const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/fuzz-thumbcache-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    return std::string(name);
  }();
  return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CThumbnailCache cache(Folder() + "/thumbnails");
  static const std::string picture = Folder() + "/picture.png";
  static const std::string entry = [] {
    const std::string path = cache.NormalEntryPath(picture);
    // The folders the entry goes in, made by writing one entry.
    ThumbnailPixels one;
    one.width = one.height = 1;
    one.rgba.assign(4, 0);
    if (!cache.Write(picture, 1, one)) std::abort();
    return path;
  }();
  FILE* file = std::fopen(entry.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  ThumbnailPixels pixels;
  std::vector<std::pair<std::string, std::string>> texts;
  if (ReadThumbnailPng(entry, kNormalThumbnailSize, &pixels, &texts)) {
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.width > kNormalThumbnailSize ||
        pixels.height > kNormalThumbnailSize ||
        pixels.rgba.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4) {
      std::abort();
    }
  }
  // The bytes name some URI and time, or none; the lookup agrees with them.
  std::string uri;
  std::string mtime;
  for (const auto& [key, value] : texts) {
    if (key == "Thumb::URI") uri = value;
    if (key == "Thumb::MTime") mtime = value;
  }
  const bool ours = uri == ThumbnailFileUri(picture) && mtime == "1";
  const CThumbnailCache::Lookup lookup = cache.Read(picture, 1, &pixels);
  if (lookup == CThumbnailCache::Lookup::Found && !ours) std::abort();
  return 0;
}
