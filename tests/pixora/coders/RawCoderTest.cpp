/*
 * Drives the RAW coder through its option dialogs, which supply what the file itself does not say:
 * size, channels, arrangement, row order and header length. The fixture's Read and Write first
 * queue a script for the dialog, then call a fresh coder, which opens the dialog inside the call,
 * and return the thrown text, empty on success. Confirmed choices are stored in statics of the
 * coder and shown by the next dialog, so they carry over between calls within a test, and SetUp
 * resets them between tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "pixora/coders/PxPictCoderRaw.h"
#include "pixora/image/PxImage.h"
#include "pixora/coders/PxRawDlg.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"

namespace {

using Open = CPxPictCoderRawOpenDlg;
using Save = CPxPictCoderRawSaveDlg;

// Puts the class-wide settings back to their start values for each test.
class RawTest : public ::testing::Test {
 protected:
  // Without this the result of a test would depend on the ones run before it: the dialog tests
  // expect to find 100, 0 and gray at the start, and every confirmed dialog overwrites these
  // values.
  void SetUp() override {
    CPxPictCoderRaw::m_nOpenWidth = 100;
    CPxPictCoderRaw::m_nOpenHeight = 100;
    CPxPictCoderRaw::m_nOpenChannelType = CPxPictCoderRaw::ChannelGray;
    CPxPictCoderRaw::m_nOpenArrangement = CPxPictCoderRaw::ArrangePlanar;
    CPxPictCoderRaw::m_bOpenUpsideDown = FALSE;
    CPxPictCoderRaw::m_nOpenHeaderSize = 0;
    CPxPictCoderRaw::m_nSaveChannelType = CPxPictCoderRaw::ChannelGray;
    CPxPictCoderRaw::m_nSaveArrangement = CPxPictCoderRaw::ArrangePlanar;
    CPxPictCoderRaw::m_bSaveUpsideDown = FALSE;
  }

  // The open dialog's answer: size, channel and arrangement buttons, upside
  // down, header size.
  struct OpenChoice {
    // The numbers are kept as text because they are typed into edit fields.
    const char* width;
    const char* height;
    UINT channel;
    // 0 means that no button is clicked, as for gray, where the arrangement buttons are disabled.
    UINT arrangement;
    bool upsideDown;
    const char* header;
  };
  void QueueOpen(const OpenChoice& c) {
    // The choice is captured by value, since the script runs later, when the coder opens the
    // dialog. Only the pointers of its strings are copied, so the strings must live until then;
    // the tests pass literals.
    m_host.QueueDialog([c](CWindowDriver& d) {
      d.Type(Open::kIdWidth, c.width);
      d.Type(Open::kIdHeight, c.height);
      // The channel goes first, because it decides whether the arrangement buttons are enabled.
      d.Click(c.channel);
      if (c.arrangement) d.Click(c.arrangement);
      // A click toggles the box, and the box opens with the last confirmed choice. It is therefore
      // clicked only when its state differs from the wanted one: after a read with upside down,
      // the next read without it needs a click.
      if ((d.Check(Open::kIdUpsideDown) == BST_CHECKED) != c.upsideDown) d.Click(Open::kIdUpsideDown);
      d.Type(Open::kIdHeaderSize, c.header);
      // Fails the test if the dialog does not accept the values, for example a width out of range.
      EXPECT_TRUE(d.Ok());
    });
  }
  // Rewrites in.raw for every call. pict is passed by reference and may be reused from one call to
  // the next.
  CString Read(const Bytes& file, const OpenChoice& c, CPxPict& pict) {
    QueueOpen(c);
    const CString path = WriteFixture(m_dir, "in.raw", file);
    CPxPictCoderRaw coder;
    return ThrownText([&] { coder.Read(path, &pict); });
  }
  // The picture is passed to the coder itself, not as a copy, so a conversion the user agrees to
  // is visible to the test afterwards.
  CString Write(CPxPict& pict, UINT channel, UINT arrangement, bool upsideDown, const char* name = "out.raw") {
    m_host.QueueDialog([=](CWindowDriver& d) {
      d.Click(channel);
      if (arrangement) d.Click(arrangement);
      if ((d.Check(Save::kIdUpsideDown) == BST_CHECKED) != upsideDown) d.Click(Save::kIdUpsideDown);
      EXPECT_TRUE(d.Ok());
    });
    CPxPictCoderRaw coder;
    return ThrownText([&] { coder.Write(m_dir.File(name), &pict); });
  }
  Bytes Written(const char* name = "out.raw") const { return ReadBytes(m_dir.Path() + "/" + name); }

  // The test framework builds a new fixture object for each test, so the recorded boxes and
  // dialogs start empty and the folder is a new one.
  CHeadlessHost m_host;
  ScratchDir m_dir;
};

TEST_F(RawTest, GrayRowsTopDownOrUpsideDown) {
  const Bytes file = {1, 2, 3, 4, 5, 6};
  CPxPict pict;
  ASSERT_EQ(Read(file, {"3", "2", Open::kIdGray, 0, false, "0"}, pict), "");
  EXPECT_EQ(pict.GetPictType(), PictTypeGray);
  EXPECT_EQ(IndexesOf(pict), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // Upside down makes the first row of the file the bottom row, so 1 2 3 moves below 4 5 6.
  ASSERT_EQ(Read(file, {"3", "2", Open::kIdGray, 0, true, "0"}, pict), "");
  EXPECT_EQ(IndexesOf(pict), (std::vector<int>{4, 5, 6, 1, 2, 3}));
  // A header of 4 bytes is skipped; a short file leaves the rest cleared.
  ASSERT_EQ(Read(file, {"3", "1", Open::kIdGray, 0, false, "4"}, pict), "");
  // After four header bytes only 5 and 6 are left for three pixels. The read does not fail, and
  // the third pixel is 0.
  EXPECT_EQ(IndexesOf(pict), (std::vector<int>{5, 6, 0}));
  EXPECT_TRUE(m_host.Boxes().empty());
}

// The cases use few enough bytes to follow by hand. Each one clicks both a channel and an
// arrangement, because the dialog still shows the choice of the case before.
TEST_F(RawTest, ColourChannelsInEveryArrangement) {
  struct Case {
    const char* name;
    UINT channel;
    UINT arrangement;
    bool upsideDown;
    Bytes file;
    Bytes rgb;  // the picture, R G B per pixel, rows top down
  };
  // Planar files hold one whole plane after the other. For 2 x 1 pixels in RGB order, 1 2 is red,
  // 3 4 green and 5 6 blue, so the first pixel is 1 3 5. In BGR order 1 2 is blue and 5 6 is red,
  // so the first pixel is 5 3 1.
  const Case cases[] = {
      {"rgb interleaved", Open::kIdRgb, Open::kIdInterleaved, false, {255, 0, 0, 1, 2, 3}, {255, 0, 0, 1, 2, 3}},
      {"bgr interleaved", Open::kIdBgr, Open::kIdInterleaved, false, {255, 0, 0, 1, 2, 3}, {0, 0, 255, 3, 2, 1}},
      {"rgb planar", Open::kIdRgb, Open::kIdPlanar, false, {1, 2, 3, 4, 5, 6}, {1, 3, 5, 2, 4, 6}},
      {"bgr planar", Open::kIdBgr, Open::kIdPlanar, false, {1, 2, 3, 4, 5, 6}, {5, 3, 1, 6, 4, 2}},
  };
  for (const Case& c : cases) {
    CPxPict pict;
    ASSERT_EQ(Read(c.file, {"2", "1", c.channel, c.arrangement, c.upsideDown, "0"}, pict), "") << c.name;
    EXPECT_EQ(pict.GetBitCount(), 24);
    EXPECT_EQ(RgbOf(pict), c.rgb) << c.name;
  }
  // Upside down goes per plane: each plane's first row is the bottom one.
  CPxPict pict;
  ASSERT_EQ(Read({1, 2, 3, 4, 5, 6}, {"1", "2", Open::kIdRgb, Open::kIdPlanar, true, "0"}, pict), "");
  // The planes are 1 2, 3 4 and 5 6, and in each the first value belongs to the bottom row. The
  // top pixel is therefore 2 4 6.
  EXPECT_EQ(RgbOf(pict), (Bytes{2, 4, 6, 1, 3, 5}));
  // The interleaved file's first pixel keeps blue, green, red in the picture.
  ASSERT_EQ(Read({255, 0, 0}, {"1", "1", Open::kIdRgb, Open::kIdInterleaved, false, "0"}, pict), "");
  EXPECT_EQ((Bytes{pict.GetLineArray()[0][0], pict.GetLineArray()[0][1], pict.GetLineArray()[0][2]}),
            (Bytes{0, 0, 255}));
}

TEST_F(RawTest, CancelAndInformation) {
  CPxPict pict;
  m_host.QueueDialog([](CWindowDriver& d) { d.Cancel(); });
  const CString path = WriteFixture(m_dir, "in.raw", {1, 2, 3});
  CPxPictCoderRaw coder;
  EXPECT_EQ(ThrownText([&] { coder.Read(path, &pict); }), "RAW:画像を読み込みを中止しました。");

  // Nothing in the file tells its size: no dialog, bit count -1, size 0 x 0.
  CPxImage image;
  // Both results start with values other than the expected ones, so the checks prove that they
  // were really set.
  int bitCount = 0;
  CSize size(5, 5);
  EXPECT_EQ(image.ReadFileInfo(path, &bitCount, &size), 1);
  EXPECT_EQ(bitCount, -1);
  EXPECT_EQ(size, CSize(0, 0));
  // The one dialog is that of the cancelled read above; asking for the information opened none.
  EXPECT_EQ(m_host.Dialogs().size(), 1u);
}

TEST_F(RawTest, WritingGrayAndRgb) {
  // Gives the samples 1 to 6 in reading order, so the expected bytes show the row order directly.
  auto gray = MakePict(3, 2, 8, PictTypeGray, [](int x, int y) { return static_cast<DWORD>(1 + x + 3 * y); });
  ASSERT_EQ(Write(*gray, Save::kIdGray, 0, false), "");
  EXPECT_EQ(Written(), (Bytes{1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(Write(*gray, Save::kIdGray, 0, true), "");
  EXPECT_EQ(Written(), (Bytes{4, 5, 6, 1, 2, 3}));

  // Pixel number i = x + 2y has the colour 10 20 30 with i added to each part, so the high digit
  // names the channel and the low digit the pixel.
  auto rgb = MakePict(2, 2, 24, PictTypeRgb, [](int x, int y) { return static_cast<DWORD>(0x102030 + 0x010101 * (x + 2 * y)); });
  ASSERT_EQ(Write(*rgb, Save::kIdRgb, Save::kIdInterleaved, false), "");
  EXPECT_EQ(Written(), (Bytes{0x10, 0x20, 0x30, 0x11, 0x21, 0x31, 0x12, 0x22, 0x32, 0x13, 0x23, 0x33}));
  ASSERT_EQ(Write(*rgb, Save::kIdRgb, Save::kIdPlanar, false), "");
  EXPECT_EQ(Written(), (Bytes{0x10, 0x11, 0x12, 0x13, 0x20, 0x21, 0x22, 0x23, 0x30, 0x31, 0x32, 0x33}));
  ASSERT_EQ(Write(*rgb, Save::kIdRgb, Save::kIdPlanar, true), "");
  // Rows are swapped inside each plane while the planes keep their order: red 10 11 / 12 13 is
  // written as 12 13 10 11, followed by green and then blue.
  EXPECT_EQ(Written(), (Bytes{0x12, 0x13, 0x10, 0x11, 0x22, 0x23, 0x20, 0x21, 0x32, 0x33, 0x30, 0x31}));
  EXPECT_TRUE(m_host.Boxes().empty());  // nothing to convert
}

// A picture that does not fit the chosen channel is converted in place after a Yes. After a No it
// keeps its layout and no file appears.
TEST_F(RawTest, ConversionQuestionsAndTheRefusedChannel) {
  auto four = MakePict(2, 1, 4, PictTypeIndex, [](int x, int) { return static_cast<DWORD>(x ? 15 : 0); });
  m_host.QueueAnswer(IDNO);
  EXPECT_EQ(Write(*four, Save::kIdRgb, Save::kIdInterleaved, false), "RAW:ファイルの保存を中止しました。");
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path() + "/out.raw"));
  ASSERT_EQ(m_host.Boxes().size(), 1u);
  EXPECT_EQ(m_host.Boxes()[0].text, "RAW:RGB画像はRGB24bppの画像しか保存できません。\n    RGB24bppの画像に変換してもいいですか？");
  EXPECT_EQ(four->GetBitCount(), 4);

  m_host.QueueAnswer(IDYES);
  // The same picture is saved again, which works as a test only because the No before left it at 4
  // bits.
  ASSERT_EQ(Write(*four, Save::kIdRgb, Save::kIdInterleaved, false), "");
  EXPECT_EQ(four->GetBitCount(), 24);
  EXPECT_EQ(Written(), (Bytes{0, 0, 0, 255, 255, 255}));

  auto rgb = MakePict(2, 1, 24, PictTypeRgb, [](int x, int) { return x ? 0xFFFFFFu : 0u; });
  // Drops the boxes of the first picture, so that the count and index 0 below refer to this save.
  m_host.ClearBoxes();
  m_host.QueueAnswer(IDYES);
  ASSERT_EQ(Write(*rgb, Save::kIdGray, 0, false), "");
  ASSERT_EQ(m_host.Boxes().size(), 1u);
  EXPECT_EQ(m_host.Boxes()[0].text, "RAW:グレースケール画像に変換してもいいですか？");
  EXPECT_EQ(rgb->GetPictType(), PictTypeGray);
  EXPECT_EQ(Written(), (Bytes{0, 255}));

  // BGR cannot be written; it is refused before any question.
  m_host.ClearBoxes();
  // An indexed picture would need a conversion, so the empty box list shows that the channel is
  // checked first. The refusal also leaves no file and an unchanged picture.
  auto other = MakePict(2, 1, 8, PictTypeIndex, [](int, int) { return 1u; });
  EXPECT_EQ(Write(*other, Save::kIdBgr, Save::kIdInterleaved, false, "bgr.raw"), "RAW:対応していないカラーチャンネルです。");
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path() + "/bgr.raw"));
  EXPECT_TRUE(m_host.Boxes().empty());
  EXPECT_EQ(other->GetBitCount(), 8);

  m_host.QueueDialog([](CWindowDriver& d) { d.Cancel(); });
  CPxPictCoderRaw coder;
  EXPECT_EQ(ThrownText([&] { coder.Write(m_dir.File("c.raw"), other.get()); }), "RAW:画像を保存を中止します。");
}

TEST_F(RawTest, OpenDialogRulesAndRememberedChoices) {
  // Twelve bytes are exactly 2 x 2 pixels of three bytes, the size confirmed at the end of the
  // script.
  const CString path = WriteFixture(m_dir, "photo.raw", Bytes(12, 9));
  m_host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "RAW オプション - photo.raw");
    EXPECT_EQ(d.Text(Open::kIdWidth), "100");
    EXPECT_EQ(d.Text(Open::kIdHeaderSize), "0");
    EXPECT_EQ(d.Check(Open::kIdGray), BST_CHECKED);
    // Gray has a single plane, so there is nothing to arrange. The clicks below show that the
    // buttons follow the channel both ways: enabled by BGR, disabled again by gray.
    EXPECT_FALSE(d.IsEnabled(Open::kIdPlanar));
    EXPECT_FALSE(d.IsEnabled(Open::kIdInterleaved));
    EXPECT_FALSE(d.IsEnabled(Open::kIdCmy));
    EXPECT_FALSE(d.IsEnabled(Open::kIdCmyk));
    d.Click(Open::kIdBgr);
    EXPECT_TRUE(d.IsEnabled(Open::kIdPlanar));
    d.Click(Open::kIdGray);
    EXPECT_FALSE(d.IsEnabled(Open::kIdInterleaved));
    d.Click(Open::kIdRgb);
    d.Click(Open::kIdInterleaved);
    d.Click(Open::kIdUpsideDown);
    d.Type(Open::kIdWidth, "0");
    // A refused OK shows a box and keeps the dialog open, so the script can go on correcting the
    // fields.
    d.Ok();  // refused: the width is out of range
    d.Type(Open::kIdWidth, "2");
    d.Type(Open::kIdHeight, "2");
    d.Type(Open::kIdHeaderSize, "10000");
    d.Ok();  // refused again
    d.Type(Open::kIdHeaderSize, "0");
    d.Ok();
  });
  CPxPict pict;
  CPxPictCoderRaw coder;
  ASSERT_EQ(ThrownText([&] { coder.Read(path, &pict); }), "");
  ASSERT_EQ(m_host.Boxes().size(), 2u);
  // The allowed ranges differ: the width starts at 1, while the header size may be 0. That is why
  // 0 is refused in one field and 10000 in the other.
  EXPECT_EQ(m_host.Boxes()[0].text, DdxRangeMessage(1, 9999));
  EXPECT_EQ(m_host.Boxes()[1].text, DdxRangeMessage(0, 9999));
  EXPECT_EQ(CPxPictCoderRaw::m_nOpenWidth, 2);
  EXPECT_EQ(CPxPictCoderRaw::m_nOpenChannelType, CPxPictCoderRaw::ChannelRgb);
  EXPECT_EQ(CPxPictCoderRaw::m_nOpenArrangement, CPxPictCoderRaw::ArrangeInterleaved);
  EXPECT_TRUE(CPxPictCoderRaw::m_bOpenUpsideDown);

  // The next dialog shows the choices of this one; Cancel changes nothing.
  m_host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Text(Open::kIdWidth), "2");
    EXPECT_EQ(d.Check(Open::kIdRgb), BST_CHECKED);
    EXPECT_EQ(d.Check(Open::kIdInterleaved), BST_CHECKED);
    EXPECT_EQ(d.Check(Open::kIdUpsideDown), BST_CHECKED);
    EXPECT_TRUE(d.IsEnabled(Open::kIdPlanar));
    d.Type(Open::kIdWidth, "7");
    d.Cancel();
  });
  // The dialog is opened directly, without a coder, as the remembered settings are statics that it
  // reads itself.
  EXPECT_EQ(Open("t").DoModal(), IDCANCEL);
  EXPECT_EQ(CPxPictCoderRaw::m_nOpenWidth, 2);
}

TEST_F(RawTest, SaveDialogRulesAndRememberedChoices) {
  m_host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "RAW 保存オプション - x.raw");
    EXPECT_EQ(d.Check(Save::kIdGray), BST_CHECKED);
    EXPECT_FALSE(d.IsEnabled(Save::kIdPlanar));
    EXPECT_FALSE(d.IsEnabled(Save::kIdCmy));
    EXPECT_FALSE(d.IsEnabled(Save::kIdCmyk));
    // BGR can be chosen here although it cannot be written; the coder refuses it after the dialog
    // has closed.
    EXPECT_TRUE(d.IsEnabled(Save::kIdBgr));
    d.Click(Save::kIdRgb);
    EXPECT_TRUE(d.IsEnabled(Save::kIdInterleaved));
    d.Click(Save::kIdInterleaved);
    d.Click(Save::kIdUpsideDown);
    d.Ok();
  });
  auto rgb = MakePict(1, 1, 24, PictTypeRgb, [](int, int) { return 0x010203u; });
  CPxPictCoderRaw coder;
  ASSERT_EQ(ThrownText([&] { coder.Write(m_dir.File("x.raw"), rgb.get()); }), "");
  // The save settings are statics of their own, separate from those of the open dialog.
  EXPECT_EQ(CPxPictCoderRaw::m_nSaveChannelType, CPxPictCoderRaw::ChannelRgb);
  EXPECT_EQ(CPxPictCoderRaw::m_nSaveArrangement, CPxPictCoderRaw::ArrangeInterleaved);
  EXPECT_TRUE(CPxPictCoderRaw::m_bSaveUpsideDown);
  m_host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Check(Save::kIdRgb), BST_CHECKED);
    EXPECT_EQ(d.Check(Save::kIdInterleaved), BST_CHECKED);
    EXPECT_EQ(d.Check(Save::kIdUpsideDown), BST_CHECKED);
    // Choosing gray disables the arrangement at once, inside the dialog, but Cancel must keep the
    // stored channel at RGB.
    d.Click(Save::kIdGray);
    EXPECT_FALSE(d.IsEnabled(Save::kIdInterleaved));
    d.Cancel();
  });
  EXPECT_EQ(Save("t").DoModal(), IDCANCEL);
  EXPECT_EQ(CPxPictCoderRaw::m_nSaveChannelType, CPxPictCoderRaw::ChannelRgb);
}

}  // namespace
