/*
 * Prepares a private environment for a test and writes its input pictures through the program's
 * own image writer. SetUp redirects the profile folder, registers a main window and installs
 * answers for the option dialogs; pictures are made after that, since a writer may open such a
 * dialog. WriteTestPicture picks a picture maker by file extension, and the free functions at the
 * end inspect or adjust files on disk.
 */
#include "tests/support/RunFixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "pixora/image/PxImage.h"
#include "platform/files/FileSystem.h"
#include "platform/files/NativeName.h"
#include "platform/ui/MessageBox.h"

namespace {
// The size test comes first so that the subtraction cannot wrap below zero. Case matters: a name
// ending in .PGM gets the gradient, not the grey picture.
bool EndsWith(const std::string& text, const char* tail) {
  const std::string t = tail;
  return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

// Red across, green down, blue against red; one byte per channel.
std::unique_ptr<CPxPict> Gradient(int width, int height) {
  auto pict = std::make_unique<CPxPict>();
  pict->Create(width, height, 24, PictTypeRgb);
  for (int y = 0; y < height; ++y) {
    unsigned char* row = pict->GetLineArray()[y];
    for (int x = 0; x < width; ++x) {
      // Dividing by width keeps red below 255: at width 100 the last column has red 252 and blue
      // 3.
      row[3 * x + 0] = static_cast<unsigned char>(255 - x * 255 / width);
      row[3 * x + 1] = static_cast<unsigned char>(y * 255 / height);
      row[3 * x + 2] = static_cast<unsigned char>(x * 255 / width);
    }
  }
  return pict;
}

std::unique_ptr<CPxPict> Grey(int width, int height, int bits) {
  RGBQUAD palette[256] = {};
  const int colours = 1 << bits;
  for (int i = 0; i < colours; ++i) {
    const BYTE level = static_cast<BYTE>(i * 255 / (colours - 1));
    palette[i] = RGBQUAD{level, level, level, 0};
  }
  auto pict = std::make_unique<CPxPict>();
  pict->Create(width, height, bits, bits == 8 ? PictTypeGray : PictTypeIndex, palette);
  for (int y = 0; y < height; ++y) {
    unsigned char* row = pict->GetLineArray()[y];
    for (int x = 0; x < width; ++x) {
      if (bits == 8) {
        row[x] = static_cast<unsigned char>((x + y) * 255 / (width + height));
      } else if (((x / 8 + y / 8) & 1) != 0) {
        // x / 8 is both the column of the 8 x 8 square and the byte index, so a full set square
        // fills whole bytes with 0xFF.
        row[x / 8] = static_cast<unsigned char>(row[x / 8] | (0x80 >> (x % 8)));
      }
    }
  }
  return pict;
}

// 216 colour cube entries, the pixel choosing one by position.
std::unique_ptr<CPxPict> Palette(int width, int height) {
  RGBQUAD palette[256] = {};
  for (int i = 0; i < 216; ++i) {
    // Steps of 51 take each channel from 0 to 255, so entry 215 is white; entries 216 to 255 stay
    // black.
    palette[i] = RGBQUAD{static_cast<BYTE>(i % 6 * 51), static_cast<BYTE>(i / 6 % 6 * 51),
                         static_cast<BYTE>(i / 36 * 51), 0};
  }
  auto pict = std::make_unique<CPxPict>();
  pict->Create(width, height, 8, PictTypeIndex, palette);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The terms reach at most 5 + 30 + 180 = 215, the last cube entry. In a 60 x 60 picture, x =
      // 30, y = 10 gives 3 + 6 + 144 = 153.
      pict->GetLineArray()[y][x] = static_cast<unsigned char>((x * 6 / width) + 6 * (y * 6 / height) + 36 * ((x + y) % 6));
    }
  }
  return pict;
}
}  // namespace

void RunTest::SetUp() {
  setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
  AfxSetAppTitle("Glimmerdex");
  // A failed ASSERT leaves SetUp at once, and GoogleTest then skips the test body but still calls
  // TearDown.
  ASSERT_TRUE(m_main.CreateEx(0, nullptr, "Glimmerdex", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600),
                              nullptr, 0));
  AfxSetMainWnd(&m_main);
  // The writers' option dialogs (PNM, PCX) take their settings as they come.
  for (UINT id = 5000; id <= 5010; ++id) m_host.OnDialog(id, [](CWindowDriver& dialog) { dialog.Ok(); });
}

void RunTest::TearDown() {
  // m_main is a member and outlives this call, so the registered pointer is cleared while the
  // window object still exists.
  AfxSetMainWnd(nullptr);
  unsetenv("XDG_CONFIG_HOME");
}

CString RunTest::MakePicture(const std::string& folder, const char* name, int width, int height) {
  return WriteTestPicture(folder, name, width, height);
}

CString WriteTestPicture(const std::string& folder, const char* name, int width, int height) {
  const std::string file = name;
  std::unique_ptr<CPxPict> pict;
  if (EndsWith(file, ".pgm")) {
    pict = Grey(width, height, 8);
  } else if (EndsWith(file, ".pbm")) {
    pict = Grey(width, height, 1);
  } else if (EndsWith(file, ".png") || EndsWith(file, ".pcx") || EndsWith(file, ".gif")) {
    pict = Palette(width, height);
  } else {
    pict = Gradient(width, height);
  }
  const CString path = FromNativeName(folder + "/" + file);
  CPxImage image;
  // release gives up ownership here, so the unique_ptr does not delete a picture that the image
  // now holds.
  image.SetPict(pict.release());
  EXPECT_EQ(image.WriteFile(path), 1) << file;
  return path;
}

std::string RunTest::Folder(const char* name) const {
  const std::string folder = m_scratch.Path() + "/" + name;
  std::filesystem::create_directories(folder);
  return folder;
}

std::vector<CString> RunTest::BoxTexts() const {
  std::vector<CString> texts;
  for (const RecordedBox& box : m_host.Boxes()) texts.push_back(box.text);
  return texts;
}

bool FileExists(const CString& path) { return IsRegularFile(path); }

CSize PictureSize(const CString& path) {
  CPxImage image;
  int bits = 0;
  CSize size;
  // Marks a header that could not be read with a size no picture has.
  if (!image.ReadFileInfo(path, &bits, &size)) return CSize(-1, -1);
  return size;
}

void SetFileTime(const CString& path, long long seconds) {
  // A failed ASSERT returns from this function only; the calling test goes on with the failure
  // recorded.
  ASSERT_TRUE(SetModifiedTime(path, static_cast<std::time_t>(seconds)));
}

long long FileTime(const CString& path) {
  CFileStatus status;
  if (!GetFileStatus(path, status)) return -1;
  return static_cast<long long>(status.m_mtime);
}
