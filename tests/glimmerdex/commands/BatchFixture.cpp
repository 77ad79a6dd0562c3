/*
 * Sets up a main window and a private settings folder for each test, then supplies pictures and
 * reads back results. AddPicture both writes a file and enters it in m_list, the list a batch
 * command works on. BoxTexts and CountBoxes look at the message boxes the headless host recorded,
 * while ReadInfo opens a written file afresh to see what it became.
 */
#include "tests/glimmerdex/commands/BatchFixture.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "glimmerdex/engine/ImageFile.h"
#include "pixora/image/PxImage.h"
#include "platform/files/FileSystem.h"
#include "platform/files/NativeName.h"
#include "platform/ui/MessageBox.h"

void BatchTest::SetUp() {
  setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
  AfxSetAppTitle("Glimmerdex");
  ASSERT_TRUE(m_main.CreateEx(0, nullptr, "Glimmerdex", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600),
                              nullptr, 0));
  AfxSetMainWnd(&m_main);
}

void BatchTest::TearDown() {
  // The fixture's members are destroyed after TearDown, so the pointer to m_main is dropped while
  // the window still exists.
  AfxSetMainWnd(nullptr);
  unsetenv("XDG_CONFIG_HOME");
}

std::string BatchTest::Folder(const char* name) const {
  const std::string folder = m_scratch.Path() + "/" + name;
  std::filesystem::create_directories(folder);
  return folder;
}

CString BatchTest::AddPicture(const std::string& folder, const char* name, int width, int height, bool stripes) {
  auto* pict = new CPxPict;
  pict->Create(width, height, 24, PictTypeRgb);
  for (int y = 0; y < height; ++y) {
    unsigned char* row = pict->GetLineArray()[y];
    for (int x = 0; x < width; ++x) {
      // Maps x to 0 through 5: at width 12, columns 0 and 1 give 0, and 10 and 11 give 5. Times
      // 51, that spans 0 to 255. A width under 6 yields fewer stripes.
      const int stripe = x * 6 / width;
      row[3 * x + 0] = static_cast<unsigned char>(stripes ? stripe * 51 : 255 - x * 255 / width);
      row[3 * x + 1] = static_cast<unsigned char>(stripes ? 255 - stripe * 51 : y * 255 / height);
      row[3 * x + 2] = static_cast<unsigned char>(stripes ? 128 : (x * 7 + y * 13) & 0xFF);
    }
  }
  const CString path = Path(folder, name);
  CPxImage image;
  image.SetPict(pict);
  // An ASSERT cannot stand in a function that returns a value, so after a failure the path is
  // still returned.
  EXPECT_EQ(image.WriteFile(path), 1) << name;
  EXPECT_TRUE(m_list.AddFile(path)) << name;
  return path;
}

std::vector<CString> BatchTest::BoxTexts() const {
  std::vector<CString> texts;
  for (const RecordedBox& box : m_host.Boxes()) texts.push_back(box.text);
  return texts;
}

int BatchTest::CountBoxes(const CString& text) const {
  int count = 0;
  for (const RecordedBox& box : m_host.Boxes()) count += box.text == text ? 1 : 0;
  return count;
}

CString Path(const std::string& folder, const char* name) { return FromNativeName(folder + "/" + name); }

PictureInfo ReadInfo(const CString& path) {
  const CImageFile entry(path);
  PictureInfo info;
  info.format = entry.formatName;
  // Format 0 means no picture: the name is already set, while size and bits keep their -1.
  if (entry.format == 0) return info;
  info.size = entry.size;
  info.bits = entry.bitCount;
  return info;
}

