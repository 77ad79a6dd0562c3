/*
 * Runs one information read or one failing write and turns the outcome into plain values or test
 * expectations, and measures how far two sample buffers lie apart.
 */
#include "tests/pixora/coders/ReadOnlyCoderSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "pixora/image/PxImage.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/TestSupport.h"

CoderInfoRead ReadInfoThrough(CPxPictCoder& coder, const CString& path) {
  CoderInfoRead info;
  info.thrown = ThrownText([&] { coder.ReadInfo(path, &info.bitCount, &info.size); });
  // Asked only after ReadInfo, and also when it threw, because the getters tell what that call
  // left in the coder.
  info.refusal = coder.GetInfoRefusal();
  info.working = coder.GetReadWorkingBytes();
  info.inOrder = coder.ReadsRowsInOrder();
  return info;
}

void ExpectNothingWritten(const char* name, const CString& refusal) {
  SCOPED_TRACE(name);
  ScratchDir dir;
  CHeadlessHost host;
  CPxImage image;
  image.SetPict(MakePict(4, 3, 24, PictTypeRgb, [](int x, int y) -> DWORD { return 0x010203u * (x + y); }).release());
  EXPECT_EQ(image.WriteFile(dir.File(name)), 0);
  // ASSERT leaves the function when the count is wrong, so index 0 below exists.
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_NE(host.Boxes()[0].text.Find(refusal), -1) << ToUtf8ForTest(host.Boxes()[0].text);
  // Counts every directory entry, so a leftover under another name fails too.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 0);
}

int WorstDifference(const Bytes& a, const Bytes& b) {
  // Comes first because the loop indexes b by the length of a; two bytes differ by at most 255, so
  // 256 stays distinct.
  if (a.size() != b.size()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}
