/*
 * Starts the real application for a test and gives it pictures to work on. WritePicture builds
 * pixels in the depth that the path's format needs and lets the library encode them;
 * AppTest::AddPicture then passes the file to the list view. SetUp has to succeed first, since the
 * list helpers go through the view it finds. Selections are made as user input and read back from
 * the list control.
 */
#include "tests/glimmerdex/desktop/AppFixture.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "pixora/image/PxImage.h"
#include "pixora/core/PxPict.h"
#include "platform/files/NativeName.h"
#include "platform/ui/UserInput.h"

namespace {
// Option dialogs of the coders that ask something when they write.
constexpr UINT kPnmSaveDialog = 5000;
constexpr UINT kPcxSaveDialog = 5005;
constexpr UINT kGifSaveDialog = 5010;

// Fixed patterns, so the same path and size give the same picture each time. The caller owns the
// result.
std::unique_ptr<CPxPict> MakePicture(const CString& path, int width, int height) {
  auto pict = std::make_unique<CPxPict>();
  const EPictFormat format = CPxImage::FindFormat(path);
  if (format == PictFormatPbm) {
    const RGBQUAD blackAndWhite[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    pict->Create(width, height, 1, PictTypeIndex, blackAndWhite);
    // Alternating bytes give a checkerboard. Only the first byte of a row is set, which covers 8
    // pixels.
    for (int y = 0; y < height; ++y) pict->GetLineArray()[y][0] = static_cast<unsigned char>(y % 2 ? 0xAA : 0x55);
    return pict;
  }
  if (format == PictFormatGif) {
    RGBQUAD palette[256] = {};
    for (int i = 0; i < 256; ++i) palette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 128, 0};
    pict->Create(width, height, 8, PictTypeIndex, palette);
    return pict;
  }
  if (format == PictFormatPgm) {
    pict->Create(width, height, 8, PictTypeGray);
    for (int y = 0; y < height; ++y) {
      // Larger pictures wrap at 256, which is fine for a pattern.
      for (int x = 0; x < width; ++x) pict->GetLineArray()[y][x] = static_cast<unsigned char>(x * 40 + y * 10);
    }
    return pict;
  }
  pict->Create(width, height, 24, PictTypeRgb);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* pixel = pict->GetLineArray()[y] + 3 * x;
      pixel[0] = static_cast<unsigned char>(x * 50);
      pixel[1] = static_cast<unsigned char>(y * 70);
      pixel[2] = 200;
    }
  }
  return pict;
}
}  // namespace

void WritePicture(CHeadlessHost& host, const CString& path, int width, int height) {
  // The answers are registered before the write because a coder may open its dialog in the middle
  // of it.
  host.OnDialog(kPnmSaveDialog, [](CWindowDriver& d) { d.Ok(); });
  host.OnDialog(kPcxSaveDialog, [](CWindowDriver& d) { d.Ok(); });
  host.OnDialog(kGifSaveDialog, [](CWindowDriver& d) { d.Ok(); });
  CPxImage image;
  // The image takes the picture over, hence release().
  image.SetPict(MakePicture(path, width, height).release());
  ASSERT_EQ(image.WriteFile(path), 1) << ToUtf8ForTest(path);
}

void WriteText(const CString& path, const char* text) {
  std::ofstream(ToNativeName(path), std::ios::binary) << text;
}

void MakeFolder(const CString& path) { std::filesystem::create_directories(ToNativeName(path)); }

void AppTest::SetUp() {
  ASSERT_TRUE(m_app.InitInstance());
  m_frame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
  ASSERT_NE(m_frame, nullptr);
  m_view = dynamic_cast<CGxFileListView*>(m_frame->GetActiveView());
  ASSERT_NE(m_view, nullptr);
}

// Clears the recorded boxes before the members are destroyed.
void AppTest::TearDown() { m_host.ClearBoxes(); }

std::vector<CString> AppTest::Names() {
  std::vector<CString> names;
  for (int row = 0; row < List().GetItemCount(); ++row) names.push_back(List().GetItemText(row, 0));
  return names;
}

std::vector<int> AppTest::Selected() {
  std::vector<int> rows;
  // GetNextItem looks after the given row, so -1 starts at the top, and a negative result ends the
  // loop.
  for (int row = -1; (row = List().GetNextItem(row, LVNI_SELECTED)) >= 0;) rows.push_back(row);
  return rows;
}

void AppTest::Select(const std::vector<int>& rows, int focusRow) {
  // An empty selection without a focus row passes -1 on.
  if (focusRow < 0 && !rows.empty()) focusRow = rows.front();
  ASSERT_TRUE(UserInput::ListSetSelection(List().GetSafeHwnd(), rows, focusRow));
}

std::vector<CString> AppTest::ProgramBoxes() const {
  std::vector<CString> texts;
  for (const RecordedBox& box : m_host.Boxes()) {
    if (box.caption == "Glimmerdex") texts.push_back(box.text);
  }
  return texts;
}

CString AppTest::AddPicture(const char* name, int width, int height) {
  const CString path = m_dir.File(name);
  WritePicture(m_host, path, width, height);
  // A failure is recorded but the path is still returned.
  EXPECT_TRUE(m_view->AddFile(path, -1)) << name;
  return path;
}
