// The desktop's shared thumbnail cache, as file managers keep it: one PNG
// of at most 128 pixels a side per picture in <cache>/thumbnails/normal,
// named by the MD5 of the picture's file URI, with the URI and the
// picture's modification time in its text chunks, so that an entry made by
// another program is used here and ours there. An entry whose URI or time
// does not match the picture is stale and made again. A picture that
// cannot be read gets an entry under fail/glimmerdex-<version>/, so that
// it is not tried again until it changes; failures of other programs are
// theirs and never read. Entries are written to a temporary file of mode
// 0600 and renamed into place; folders are made with mode 0700.
//
// All paths here are native (UTF-8) names. Every call may come from any
// thread: the cache holds no state but its folder.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// A picture of the cache: RGBA pixels, top-down, four bytes each.
struct ThumbnailPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// The largest side of an entry of the normal size.
constexpr int kNormalThumbnailSize = 128;

// file:// and the absolute path, each byte outside the path's unreserved
// characters as %XX (upper-case hex). A relative path is taken from the
// working folder.
std::string ThumbnailFileUri(const std::string& nativePath);
// The lower-case hex MD5 of uri and ".png": an entry's file name.
std::string ThumbnailEntryName(const std::string& uri);
// $XDG_CACHE_HOME/thumbnails when that is an absolute path, else
// $HOME/.cache/thumbnails; empty when neither can be found.
std::string DefaultThumbnailCacheFolder();

class CThumbnailCache {
 public:
  // folder: the thumbnails folder (DefaultThumbnailCacheFolder()).
  explicit CThumbnailCache(std::string folder);

  enum class Lookup {
    Found,   // pixels hold the entry
    Failed,  // our failure entry for the picture as it is now
    Missing  // no entry, a stale or unreadable one, or one of another picture
  };
  // The entry of the picture at nativePath whose modification time is mtime.
  Lookup Read(const std::string& nativePath, std::time_t mtime, ThumbnailPixels* pixels) const;
  // Stores pixels (at most 128 a side) as the picture's entry; false when
  // it could not be written (nothing is left behind then).
  bool Write(const std::string& nativePath, std::time_t mtime, const ThumbnailPixels& pixels) const;
  // Notes that the picture as it is now cannot be read.
  bool WriteFailure(const std::string& nativePath, std::time_t mtime) const;

  // Where the entries of a picture go.
  std::string NormalEntryPath(const std::string& nativePath) const;
  std::string FailureEntryPath(const std::string& nativePath) const;
  // Pictures inside the cache folder itself are never given entries.
  bool IsInsideCache(const std::string& nativePath) const;

  const std::string& Folder() const { return m_folder; }

 private:
  bool WriteEntry(const std::string& target, const std::string& uri, std::time_t mtime,
                  const ThumbnailPixels& pixels) const;
  std::string m_folder;
};

// Reads a PNG into RGBA pixels with its text chunks (key, value); false
// for a file that is no readable PNG or has a side over maxSide. Shared
// with the tests, which check what the cache writes.
bool ReadThumbnailPng(const std::string& nativePath, int maxSide, ThumbnailPixels* pixels,
                      std::vector<std::pair<std::string, std::string>>* texts);
