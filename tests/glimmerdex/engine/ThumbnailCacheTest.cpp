// The shared thumbnail cache: entry names from file URIs, entries written
// with their chunks and modes and replaced whole, entries of other programs
// used when they match the file and refused when they do not, failure
// entries; and the icons made through it.
#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/engine/ThumbnailCache.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "glimmerdex/engine/ThumbnailIcons.h"
#include "pixora/core/PxPict.h"
#include "pixora/image/PxImage.h"
#include "platform/files/NativeName.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {
namespace fs = std::filesystem;
using Texts = std::vector<std::pair<std::string, std::string>>;

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

unsigned ModeOf(const std::string& path) {
  struct stat st{};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

ThumbnailPixels Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  ThumbnailPixels pixels;
  pixels.width = width;
  pixels.height = height;
  for (int i = 0; i < width * height; ++i) pixels.rgba.insert(pixels.rgba.end(), {r, g, b, 255});
  return pixels;
}

// An entry as another program writes one: libpng's own calls, RGB without
// alpha, the chunks given (and a Thumb::Size beside them).
void WriteForeignEntry(const std::string& path, int width, int height, std::uint8_t r, const Texts& chunks) {
  fs::create_directories(fs::path(path).parent_path());
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  Texts all = chunks;
  all.emplace_back("Thumb::Size", "1234");
  std::vector<png_text> texts(all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[i].key = all[i].first.data();
    texts[i].text = all[i].second.data();
    texts[i].text_length = all[i].second.size();
  }
  png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[static_cast<size_t>(x) * 3] = r;
    row[static_cast<size_t>(x) * 3 + 1] = 10;
    row[static_cast<size_t>(x) * 3 + 2] = 20;
  }
  for (int y = 0; y < height; ++y) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

std::string TextOf(const Texts& texts, const char* key) {
  for (const auto& [k, v] : texts) {
    if (k == key) return v;
  }
  return "(none)";
}

class ThumbnailCacheTest : public ::testing::Test {
 protected:
  ThumbnailCacheTest() : m_cache(m_dir.Path() + "/cache/thumbnails") {
    m_picture = m_dir.Path() + "/" + U8(u8"写真 1.png");
    WriteBytes(m_picture, {1, 2, 3});
  }
  ScratchDir m_dir;
  CThumbnailCache m_cache;
  std::string m_picture;
};
}  // namespace

TEST(ThumbnailCacheNames, UriAndEntryName) {
  const struct {
    std::string path;
    std::string uri;
    std::string name;
  } cases[] = {
      // The freedesktop example.
      {"/home/jens/photos/me.png", "file:///home/jens/photos/me.png", "c6ee772d9e49320e97ec29a7eb5b1697.png"},
      // Spaces, a hash and UTF-8 bytes are escaped in upper-case hex.
      {U8(u8"/tmp/a b/写真#1.png"), "file:///tmp/a%20b/%E5%86%99%E7%9C%9F%231.png",
       "7ac05bfb96e9fada786997154af18982.png"},
      // The path's sub-delimiters stay; a percent sign and a question mark do not.
      {"/x/(a)+b,c=d&e'f~g@h:i!$*.png", "file:///x/(a)+b,c=d&e'f~g@h:i!$*.png", ""},
      {"/x/100%?[1].png", "file:///x/100%25%3F%5B1%5D.png", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ThumbnailFileUri(c.path), c.uri);
    if (!c.name.empty()) {
      EXPECT_EQ(ThumbnailEntryName(c.uri), c.name);
    }
  }
  // A relative path is taken from the working folder.
  EXPECT_EQ(ThumbnailFileUri("pic.png"), ThumbnailFileUri(fs::current_path().string() + "/pic.png"));
}

TEST(ThumbnailCacheNames, FolderFromTheEnvironment) {
  const char* savedCache = std::getenv("XDG_CACHE_HOME");
  const char* savedHome = std::getenv("HOME");
  const std::string cache = savedCache ? savedCache : "";
  const std::string home = savedHome ? savedHome : "";
  setenv("HOME", "/home/someone", 1);
  setenv("XDG_CACHE_HOME", "/var/cache/me", 1);
  EXPECT_EQ(DefaultThumbnailCacheFolder(), "/var/cache/me/thumbnails");
  setenv("XDG_CACHE_HOME", "relative/cache", 1);
  EXPECT_EQ(DefaultThumbnailCacheFolder(), "/home/someone/.cache/thumbnails");
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(DefaultThumbnailCacheFolder(), "/home/someone/.cache/thumbnails");
  if (savedCache) {
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  } else {
    unsetenv("XDG_CACHE_HOME");
  }
  if (savedHome) {
    setenv("HOME", home.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

// An entry written here: its place, chunks, pixels and modes, and nothing
// left beside it.
TEST_F(ThumbnailCacheTest, WritesEntryWithChunksAndModes) {
  const ThumbnailPixels pixels = Solid(128, 64, 200, 100, 50);
  ASSERT_TRUE(m_cache.Write(m_picture, 1700000000, pixels));
  const std::string entry = m_cache.NormalEntryPath(m_picture);
  EXPECT_EQ(entry, m_dir.Path() + "/cache/thumbnails/normal/" + ThumbnailEntryName(ThumbnailFileUri(m_picture)));
  EXPECT_EQ(ModeOf(entry), 0600u);
  EXPECT_EQ(ModeOf(m_dir.Path() + "/cache/thumbnails/normal"), 0700u);
  EXPECT_EQ(ModeOf(m_dir.Path() + "/cache/thumbnails"), 0700u);

  ThumbnailPixels read;
  Texts texts;
  ASSERT_TRUE(ReadThumbnailPng(entry, 128, &read, &texts));
  EXPECT_EQ(TextOf(texts, "Thumb::URI"), ThumbnailFileUri(m_picture));
  EXPECT_EQ(TextOf(texts, "Thumb::MTime"), "1700000000");
  EXPECT_EQ(read.width, 128);
  EXPECT_EQ(read.height, 64);
  EXPECT_EQ(read.rgba, pixels.rgba);

  ThumbnailPixels found;
  EXPECT_EQ(m_cache.Read(m_picture, 1700000000, &found), CThumbnailCache::Lookup::Found);
  EXPECT_EQ(found.rgba, pixels.rgba);
  // The same file changed since: the entry is stale.
  EXPECT_EQ(m_cache.Read(m_picture, 1700000001, &found), CThumbnailCache::Lookup::Missing);
  // Pictures over 128 a side are no normal entry.
  EXPECT_FALSE(m_cache.Write(m_picture, 1, Solid(129, 10, 0, 0, 0)));
}

// A new entry replaces the old one by a rename: another file takes its
// name, no temporary file stays, and a folder that cannot be made leaves
// nothing behind.
TEST_F(ThumbnailCacheTest, ReplacesEntriesWhole) {
  ASSERT_TRUE(m_cache.Write(m_picture, 5, Solid(4, 4, 1, 2, 3)));
  const std::string entry = m_cache.NormalEntryPath(m_picture);
  struct stat before{};
  ASSERT_EQ(stat(entry.c_str(), &before), 0);
  // A reader holding the old entry keeps reading the old entry.
  FILE* held = std::fopen(entry.c_str(), "rb");
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(m_cache.Write(m_picture, 6, Solid(8, 8, 9, 9, 9)));
  struct stat after{};
  ASSERT_EQ(stat(entry.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
  struct stat heldStat{};
  fstat(fileno(held), &heldStat);
  EXPECT_EQ(heldStat.st_ino, before.st_ino);
  std::fclose(held);
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(fs::path(entry).parent_path())) names.push_back(item.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{fs::path(entry).filename().string()});

  // A file where the cache folder should be.
  WriteBytes(m_dir.Path() + "/blocked", {0});
  CThumbnailCache blocked(m_dir.Path() + "/blocked/thumbnails");
  EXPECT_FALSE(blocked.Write(m_picture, 5, Solid(4, 4, 1, 2, 3)));
  EXPECT_FALSE(blocked.WriteFailure(m_picture, 5));
  EXPECT_EQ(blocked.Read(m_picture, 5, nullptr), CThumbnailCache::Lookup::Missing);
}

// What another program wrote counts when its URI and time are the file's,
// and only then; pixels without alpha read as opaque.
TEST_F(ThumbnailCacheTest, ReadsForeignEntriesThatMatch) {
  const std::string entry = m_cache.NormalEntryPath(m_picture);
  const std::string uri = ThumbnailFileUri(m_picture);
  const struct {
    const char* what;
    Texts chunks;
    int side;
    CThumbnailCache::Lookup expected;
  } cases[] = {
      {"matching", {{"Thumb::URI", uri}, {"Thumb::MTime", "77"}}, 100, CThumbnailCache::Lookup::Found},
      {"older time", {{"Thumb::URI", uri}, {"Thumb::MTime", "76"}}, 100, CThumbnailCache::Lookup::Missing},
      {"other file", {{"Thumb::URI", uri + "x"}, {"Thumb::MTime", "77"}}, 100, CThumbnailCache::Lookup::Missing},
      {"no time", {{"Thumb::URI", uri}}, 100, CThumbnailCache::Lookup::Missing},
      {"too large", {{"Thumb::URI", uri}, {"Thumb::MTime", "77"}}, 300, CThumbnailCache::Lookup::Missing},
  };
  for (const auto& c : cases) {
    WriteForeignEntry(entry, c.side, c.side / 2, 180, c.chunks);
    ThumbnailPixels pixels;
    EXPECT_EQ(m_cache.Read(m_picture, 77, &pixels), c.expected) << c.what;
    if (c.expected != CThumbnailCache::Lookup::Found) continue;
    ASSERT_EQ(pixels.width, 100);
    ASSERT_EQ(pixels.height, 50);
    EXPECT_EQ(pixels.rgba[0], 180);
    EXPECT_EQ(pixels.rgba[2], 20);
    EXPECT_EQ(pixels.rgba[3], 255);
  }
  // Not a PNG at all.
  WriteBytes(entry, {'n', 'o', 't'});
  EXPECT_EQ(m_cache.Read(m_picture, 77, nullptr), CThumbnailCache::Lookup::Missing);
  // A matching entry with a chunk after its header that claims more bytes
  // than the file holds.
  WriteForeignEntry(entry, 10, 10, 1, {{"Thumb::URI", uri}, {"Thumb::MTime", "77"}});
  ASSERT_EQ(m_cache.Read(m_picture, 77, nullptr), CThumbnailCache::Lookup::Found);
  std::vector<unsigned char> bytes = ReadBytes(entry);
  const unsigned char claim[] = {0x7F, 0xFF, 0xFF, 0x00, 't', 'E', 'X', 't', 'a', 'b'};
  bytes.insert(bytes.begin() + 8 + 25, std::begin(claim), std::end(claim));
  WriteBytes(entry, bytes);
  EXPECT_EQ(m_cache.Read(m_picture, 77, nullptr), CThumbnailCache::Lookup::Missing);
}

// Our failure entry stops retries until the file changes; another
// program's failure entry is its own.
TEST_F(ThumbnailCacheTest, FailureEntries) {
  EXPECT_EQ(m_cache.Read(m_picture, 9, nullptr), CThumbnailCache::Lookup::Missing);
  ASSERT_TRUE(m_cache.WriteFailure(m_picture, 9));
  const std::string entry = m_cache.FailureEntryPath(m_picture);
  EXPECT_EQ(fs::path(entry).parent_path().filename().string().rfind("glimmerdex-", 0), 0u) << entry;
  EXPECT_EQ(ModeOf(entry), 0600u);
  EXPECT_EQ(ModeOf(fs::path(entry).parent_path()), 0700u);
  EXPECT_EQ(m_cache.Read(m_picture, 9, nullptr), CThumbnailCache::Lookup::Failed);
  EXPECT_EQ(m_cache.Read(m_picture, 10, nullptr), CThumbnailCache::Lookup::Missing);

  const std::string other = m_picture + "2";
  WriteForeignEntry(m_dir.Path() + "/cache/thumbnails/fail/otherviewer-1.0/" +
                        ThumbnailEntryName(ThumbnailFileUri(other)),
                    1, 1, 0, {{"Thumb::URI", ThumbnailFileUri(other)}, {"Thumb::MTime", "9"}});
  EXPECT_EQ(m_cache.Read(other, 9, nullptr), CThumbnailCache::Lookup::Missing);
}

// A picture's icon: reduced to fit 128 a side without being enlarged, kept
// in the cache, and read from it the next time; an unreadable file gets a
// failure entry and no box.
TEST_F(ThumbnailCacheTest, IconsThroughTheCache) {
  CHeadlessHost host;
  const CString wide = FromNativeName(m_dir.Path() + "/" + U8(u8"横 長.png"));
  {
    CPxImage image;
    image.SetPict(MakePict(300, 150, 24, PictTypeRgb, [](int, int) -> DWORD { return 0xFF0000; }).release());
    ASSERT_EQ(image.WriteFile(wide), 1);
  }
  const CString small = FromNativeName(m_dir.Path() + "/small.png");
  {
    CPxImage image;
    image.SetPict(MakePict(40, 30, 24, PictTypeRgb, [](int, int) -> DWORD { return 0x0000FF; }).release());
    ASSERT_EQ(image.WriteFile(small), 1);
  }
  ThumbnailIcon icon = MakeThumbnailIcon(m_cache, wide, LibraryBoxes());
  ASSERT_TRUE(icon.made);
  EXPECT_EQ(icon.pixels.width, 128);
  EXPECT_EQ(icon.pixels.height, 64);
  EXPECT_GT(icon.pixels.rgba[0], 250);
  EXPECT_LT(icon.pixels.rgba[2], 5);
  const std::string entry = m_cache.NormalEntryPath(ToNativeName(wide));
  ASSERT_TRUE(fs::exists(entry));

  // The next icon comes from the entry: one made green in its place shows.
  struct stat st{};
  ASSERT_EQ(stat(ToNativeName(wide).c_str(), &st), 0);
  WriteForeignEntry(entry, 16, 8, 7,
                    {{"Thumb::URI", ThumbnailFileUri(ToNativeName(wide))}, {"Thumb::MTime", std::to_string(st.st_mtime)}});
  icon = MakeThumbnailIcon(m_cache, wide, LibraryBoxes());
  ASSERT_TRUE(icon.made);
  EXPECT_EQ(icon.pixels.width, 16);
  EXPECT_EQ(icon.pixels.rgba[0], 7);

  icon = MakeThumbnailIcon(m_cache, small, LibraryBoxes());
  ASSERT_TRUE(icon.made);
  EXPECT_EQ(icon.pixels.width, 40);
  EXPECT_EQ(icon.pixels.height, 30);
  EXPECT_GT(icon.pixels.rgba[2], 250);

  const CString broken = FromNativeName(m_picture);  // three bytes named .png
  icon = MakeThumbnailIcon(m_cache, broken, LibraryBoxes());
  EXPECT_FALSE(icon.made);
  EXPECT_TRUE(fs::exists(m_cache.FailureEntryPath(m_picture)));
  EXPECT_FALSE(fs::exists(m_cache.NormalEntryPath(m_picture)));
  // A type that would ask its layout in a dialog is never read here.
  WriteBytes(m_dir.Path() + "/grey.raw", std::vector<unsigned char>(64, 128));
  EXPECT_FALSE(MakeThumbnailIcon(m_cache, FromNativeName(m_dir.Path() + "/grey.raw"), LibraryBoxes()).made);
  EXPECT_TRUE(host.Boxes().empty()) << ToUtf8ForTest(host.Boxes().front().text);
}

// The workers deliver every icon asked for and none cancelled; destroying
// the maker with work left waits for the picture being made.
TEST_F(ThumbnailCacheTest, WorkersDeliverIcons) {
  CHeadlessHost host;
  std::vector<CString> paths;
  for (int i = 0; i < 6; ++i) {
    const CString path = FromNativeName(m_dir.Path() + "/p" + std::to_string(i) + ".png");
    CPxImage image;
    image.SetPict(MakePict(200 + i, 100, 24, PictTypeRgb, [](int x, int) -> DWORD { return x * 0x10101u; }).release());
    ASSERT_EQ(image.WriteFile(path), 1);
    paths.push_back(path);
  }
  std::vector<ThumbnailIcon> icons;
  {
    CThumbnailIconMaker maker(m_cache, 3, LibraryBoxes());
    for (int i = 0; i < 6; ++i) maker.Request(static_cast<std::uint64_t>(i + 1), paths[static_cast<size_t>(i)]);
    maker.Cancel(6);
    for (int spins = 0; spins < 6000 && !maker.IsIdle(); ++spins) {
      for (ThumbnailIcon& icon : maker.TakeFinished()) icons.push_back(std::move(icon));
      usleep(5000);
    }
    ASSERT_TRUE(maker.IsIdle());
    // Another request, then the maker goes at once.
    maker.Request(100, paths[0]);
  }
  std::vector<std::uint64_t> tickets;
  for (const ThumbnailIcon& icon : icons) {
    EXPECT_TRUE(icon.made);
    tickets.push_back(icon.ticket);
  }
  std::sort(tickets.begin(), tickets.end());
  EXPECT_EQ(tickets, (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
}
