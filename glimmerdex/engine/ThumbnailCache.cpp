#include "glimmerdex/engine/ThumbnailCache.h"

#include <fcntl.h>
#include <nettle/md5.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#ifndef GX_VERSION
#define GX_VERSION "0"
#endif

namespace {
using TextChunks = std::vector<std::pair<std::string, std::string>>;

const char kUriKey[] = "Thumb::URI";
const char kMTimeKey[] = "Thumb::MTime";
const char kFailureFolder[] = "fail/glimmerdex-" GX_VERSION;

// The bytes a path part of a URI keeps as they are: the unreserved ones and
// the sub-delimiters that a path may hold, as the desktop's file managers
// write their URIs (so that both make the same entry name).
bool KeptInUriPath(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-': case '.': case '_': case '~': case '/':
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case '=': case ':': case '@':
      return true;
    default:
      return false;
  }
}

// Makes folder and the missing folders above it, each new one with mode 0700.
bool MakeFolders(const std::string& folder) {
  struct stat st{};
  if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// libpng's failures end its work through the jump buffer, silently: a
// broken entry is only a missing one.
void PngError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void PngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// An entry of the normal size is a few tens of kilobytes; a larger file is
// none of the cache's.
constexpr size_t kLargestEntry = 1 << 20;

// The bytes of a PNG file whose chunks all lie within it: libpng sets
// aside a chunk's stated length before it reads the chunk, so a file that
// claims more than it holds is refused here.
bool ReadPngBytes(const std::string& path, std::vector<unsigned char>& bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bytes.resize(kLargestEntry + 1);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() > kLargestEntry || bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
  for (size_t at = 8; at < bytes.size();) {
    if (bytes.size() - at < 12) return false;
    const size_t length = (size_t{bytes[at]} << 24) | (size_t{bytes[at + 1]} << 16) | (size_t{bytes[at + 2]} << 8) |
                          size_t{bytes[at + 3]};
    if (length > bytes.size() - at - 12) return false;
    at += 12 + length;
  }
  return true;
}

struct PngInput {
  const unsigned char* data;
  size_t size;
  size_t at;
};

void ReadPngInput(png_structp png, png_bytep out, png_size_t count) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  if (count > input->size - input->at) png_error(png, "short file");
  std::memcpy(out, input->data + input->at, count);
  input->at += count;
}

// The stages below run libpng under a setjmp and own no C++ objects, so
// that a jump out of libpng skips no destructor.
bool ReadPngStage(png_structp png, png_infop info, PngInput* input, int maxSide) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, input, ReadPngInput);
  png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
  // An entry is small: its chunks are held to a size that no entry of the
  // cache needs, so that a file planted there cannot take much memory.
  png_set_chunk_malloc_max(png, 1 << 20);
  png_set_chunk_cache_max(png, 64);
  png_read_png(png, info, PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_GRAY_TO_RGB, nullptr);
  return true;
}

bool WritePngStage(png_structp png, png_infop info, FILE* file, int width, int height, png_bytepp rows,
                   png_textp texts, int textCount) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (textCount > 0) png_set_text(png, info, texts, textCount);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

bool WritePngFile(FILE* file, const ThumbnailPixels& pixels, const TextChunks& chunks) {
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.rgba.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4) {
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(pixels.height));
  for (int y = 0; y < pixels.height; ++y) {
    rows[static_cast<size_t>(y)] =
        const_cast<png_bytep>(pixels.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(pixels.width) * 4);
  }
  std::vector<png_text> texts(chunks.size());
  for (size_t i = 0; i < chunks.size(); ++i) {
    texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[i].key = const_cast<char*>(chunks[i].first.c_str());
    texts[i].text = const_cast<char*>(chunks[i].second.c_str());
    texts[i].text_length = chunks[i].second.size();
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  const bool written = info && WritePngStage(png, info, file, pixels.width, pixels.height, rows.data(), texts.data(),
                                             static_cast<int>(texts.size()));
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return written;
}

std::string MTimeText(std::time_t mtime) { return std::to_string(static_cast<long long>(mtime)); }

// A 1x1 transparent picture: what a failure entry holds beside its chunks.
ThumbnailPixels FailurePixels() {
  ThumbnailPixels pixels;
  pixels.width = pixels.height = 1;
  pixels.rgba.assign(4, 0);
  return pixels;
}

const std::string* TextOf(const TextChunks& texts, const char* key) {
  for (const auto& [k, v] : texts) {
    if (k == key) return &v;
  }
  return nullptr;
}
}  // namespace

std::string ThumbnailFileUri(const std::string& nativePath) {
  std::string absolute = nativePath;
  if (absolute.empty() || absolute[0] != '/') {
    char* cwd = getcwd(nullptr, 0);
    absolute = std::string(cwd ? cwd : "") + "/" + nativePath;
    std::free(cwd);
  }
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char ch : absolute) {
    const auto c = static_cast<unsigned char>(ch);
    if (KeptInUriPath(c)) {
      uri += ch;
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

std::string ThumbnailEntryName(const std::string& uri) {
  md5_ctx context;
  md5_init(&context);
  md5_update(&context, uri.size(), reinterpret_cast<const uint8_t*>(uri.data()));
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&context, MD5_DIGEST_SIZE, digest);
  static const char kHex[] = "0123456789abcdef";
  std::string name;
  for (const uint8_t byte : digest) {
    name += kHex[byte >> 4];
    name += kHex[byte & 15];
  }
  return name + ".png";
}

std::string DefaultThumbnailCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // The base-directory rules ignore a relative setting.
  if (cache && cache[0] == '/') return std::string(cache) + "/thumbnails";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/thumbnails";
  return std::string();
}

bool ReadThumbnailPng(const std::string& nativePath, int maxSide, ThumbnailPixels* pixels, TextChunks* texts) {
  std::vector<unsigned char> bytes;
  if (!ReadPngBytes(nativePath, bytes)) return false;
  PngInput input{bytes.data(), bytes.size(), 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool read = info && ReadPngStage(png, info, &input, maxSide);
  if (read) {
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    const int channels = png_get_channels(png, info);
    png_bytepp rows = png_get_rows(png, info);
    read = rows && (channels == 3 || channels == 4) && png_get_bit_depth(png, info) == 8;
    if (read && pixels) {
      pixels->width = width;
      pixels->height = height;
      pixels->rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
      std::uint8_t* out = pixels->rgba.data();
      for (int y = 0; y < height; ++y) {
        const png_bytep row = rows[y];
        for (int x = 0; x < width; ++x, out += 4) {
          const png_bytep in = row + x * channels;
          out[0] = in[0];
          out[1] = in[1];
          out[2] = in[2];
          out[3] = channels == 4 ? in[3] : 255;
        }
      }
    }
    if (read && texts) {
      texts->clear();
      png_textp chunks = nullptr;
      const int count = png_get_text(png, info, &chunks, nullptr);
      for (int i = 0; i < count; ++i) {
        texts->emplace_back(chunks[i].key, std::string(chunks[i].text, chunks[i].text_length));
      }
    }
  }
  if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  return read;
}

CThumbnailCache::CThumbnailCache(std::string folder) : m_folder(std::move(folder)) {
  while (m_folder.size() > 1 && m_folder.back() == '/') m_folder.pop_back();
}

std::string CThumbnailCache::NormalEntryPath(const std::string& nativePath) const {
  return m_folder + "/normal/" + ThumbnailEntryName(ThumbnailFileUri(nativePath));
}

std::string CThumbnailCache::FailureEntryPath(const std::string& nativePath) const {
  return m_folder + "/" + kFailureFolder + "/" + ThumbnailEntryName(ThumbnailFileUri(nativePath));
}

bool CThumbnailCache::IsInsideCache(const std::string& nativePath) const {
  return !m_folder.empty() && nativePath.compare(0, m_folder.size() + 1, m_folder + "/") == 0;
}

CThumbnailCache::Lookup CThumbnailCache::Read(const std::string& nativePath, std::time_t mtime,
                                              ThumbnailPixels* pixels) const {
  if (m_folder.empty()) return Lookup::Missing;
  const std::string uri = ThumbnailFileUri(nativePath);
  const std::string time = MTimeText(mtime);
  // An entry counts only for this picture as it is now.
  const auto matches = [&](const TextChunks& texts) {
    const std::string* entryUri = TextOf(texts, kUriKey);
    const std::string* entryTime = TextOf(texts, kMTimeKey);
    return entryUri && entryTime && *entryUri == uri && *entryTime == time;
  };
  TextChunks texts;
  ThumbnailPixels found;
  if (ReadThumbnailPng(NormalEntryPath(nativePath), kNormalThumbnailSize, &found, &texts) && matches(texts)) {
    if (pixels) *pixels = std::move(found);
    return Lookup::Found;
  }
  texts.clear();
  if (ReadThumbnailPng(FailureEntryPath(nativePath), kNormalThumbnailSize, nullptr, &texts) && matches(texts)) {
    return Lookup::Failed;
  }
  return Lookup::Missing;
}

bool CThumbnailCache::WriteEntry(const std::string& target, const std::string& uri, std::time_t mtime,
                                 const ThumbnailPixels& pixels) const {
  const std::string folder = target.substr(0, target.find_last_of('/'));
  if (!MakeFolders(folder)) return false;
  // mkstemp makes the file with mode 0600; it is renamed into place only
  // once whole, so a reader never sees half an entry.
  std::string temporary = folder + "/.glimmerdex-XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    unlink(temporary.c_str());
    return false;
  }
  TextChunks texts = {{kUriKey, uri}, {kMTimeKey, MTimeText(mtime)}, {"Software", "Glimmerdex " GX_VERSION}};
  bool written = WritePngFile(file, pixels, texts);
  written = std::fflush(file) == 0 && written;
  written = std::fclose(file) == 0 && written;
  if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool CThumbnailCache::Write(const std::string& nativePath, std::time_t mtime, const ThumbnailPixels& pixels) const {
  if (m_folder.empty() || IsInsideCache(nativePath)) return false;
  if (pixels.width > kNormalThumbnailSize || pixels.height > kNormalThumbnailSize) return false;
  return WriteEntry(NormalEntryPath(nativePath), ThumbnailFileUri(nativePath), mtime, pixels);
}

bool CThumbnailCache::WriteFailure(const std::string& nativePath, std::time_t mtime) const {
  if (m_folder.empty() || IsInsideCache(nativePath)) return false;
  return WriteEntry(FailureEntryPath(nativePath), ThumbnailFileUri(nativePath), mtime, FailurePixels());
}
