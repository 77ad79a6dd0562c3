// The public PNG suite: every valid file reads to the pixels of the suite's
// reference table, every deliberately corrupt one is refused with a message.
#include <fstream>
#include <sstream>

#include "pixora/coders/PxPictCoderPng.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/pixora/coders/PngJpegTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

struct SuiteFile {
  std::string name;
  int width = 0;
  int height = 0;
  std::string sha256;  // "refused" for a corrupt file
};

std::vector<SuiteFile> ReferenceTable(const std::string& folder) {
  std::vector<SuiteFile> files;
  std::ifstream in(folder + "/reference.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // name, width, height, hash; a corrupt file has "-" for the sizes.
    std::istringstream fields(line);
    std::string width;
    std::string height;
    SuiteFile file;
    fields >> file.name >> width >> height >> file.sha256;
    if (file.sha256 != "refused") {
      file.width = std::stoi(width);
      file.height = std::stoi(height);
    }
    files.push_back(file);
  }
  return files;
}

// The picture layout a file of the suite must give, from its name: the
// colour type is the fifth character and the bit depth the two after the
// letter that follows it ("basn3p02" is palette, 2 bits).
void ExpectLayout(const std::string& name, const CPxPict& pict) {
  const int colorType = name[4] - '0';
  const int bitDepth = std::stoi(name.substr(6, 2));
  switch (colorType) {
    case 3:
      EXPECT_EQ(pict.GetPictType(), PictTypeIndex);
      EXPECT_EQ(pict.GetBitCount(), bitDepth == 2 ? 4 : bitDepth);
      return;
    case 0:
    case 4:
      EXPECT_EQ(pict.GetPictType(), bitDepth == 1 ? PictTypeIndex : PictTypeGray);
      EXPECT_EQ(pict.GetBitCount(), bitDepth == 1 ? 1 : 8);
      return;
    default:
      EXPECT_EQ(pict.GetPictType(), PictTypeRgb);
      EXPECT_EQ(pict.GetBitCount(), 24);
  }
}

// The reference table was made for palette files with transparency from
// rows of R, G, B, A bytes cut to the length of an R, G, B row (the first
// three quarters of each row) instead of dropping every fourth byte. For
// those six files the expected hash is taken the same way from the
// picture's pixels and the file's tRNS alphas, so their indices and palette
// are still checked against the table.
Bytes ReferenceBytesOf(const CPxPict& pict, const Bytes& file) {
  const Bytes rgb = RgbOf(pict);
  Bytes alphas;
  for (const PngChunk& chunk : PngChunksOf(file)) {
    if (chunk.type == "IHDR" && chunk.data[9] != 3) return rgb;
    if (chunk.type == "tRNS") alphas = chunk.data;
  }
  if (alphas.empty()) return rgb;
  const int width = pict.GetSize().cx;
  Bytes cut;
  for (int y = 0; y < pict.GetSize().cy; ++y) {
    Bytes rgba;
    for (int x = 0; x < width; ++x) {
      const size_t at = (static_cast<size_t>(y) * width + x) * 3;
      const int index = PixelIndex(pict, x, y);
      rgba.insert(rgba.end(), rgb.begin() + static_cast<long>(at), rgb.begin() + static_cast<long>(at + 3));
      rgba.push_back(static_cast<size_t>(index) < alphas.size() ? alphas[index] : 255);
    }
    cut.insert(cut.end(), rgba.begin(), rgba.begin() + 3 * width);
  }
  return cut;
}

}  // namespace

TEST(PngSuite, ValidFilesMatchTheReferenceAndCorruptOnesAreRefused) {
  GX_REQUIRE_TESTDATA();
  const std::string folder = TestDataDir() + "/pngsuite";
  const std::vector<SuiteFile> files = ReferenceTable(folder);
  ASSERT_GT(files.size(), 150u);
  CHeadlessHost host;  // warnings of the ancillary-chunk files are answered OK
  int refused = 0;
  for (const SuiteFile& file : files) {
    SCOPED_TRACE(file.name);
    const CString path = CString((folder + "/" + file.name).c_str());
    CPxPictCoderPng coder;
    CPxPict pict;
    const CString text = ThrownText([&] { coder.Read(path, &pict); });
    if (file.sha256 == "refused") {
      ++refused;
      EXPECT_TRUE(StartsWith(text, "PNG:")) << ToUtf8ForTest(text);
      continue;
    }
    ASSERT_EQ(text, CString());
    EXPECT_EQ(pict.GetSize(), CSize(file.width, file.height));
    EXPECT_EQ(Sha256Hex(ReferenceBytesOf(pict, ReadBytes(folder + "/" + file.name))), file.sha256);
    ExpectLayout(file.name, pict);

    CSize size(0, 0);
    int bitCount = 0;
    coder.ReadInfo(path, &bitCount, &size);
    EXPECT_EQ(size, CSize(file.width, file.height));
  }
  EXPECT_GT(refused, 10);
}
