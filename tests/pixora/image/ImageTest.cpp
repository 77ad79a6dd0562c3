/*
 * Drives CPxImage as a caller would: a path gives a format, the format gives a coder, and the
 * coder reads or writes the picture. The image holds one picture and one coder, and the tests pin
 * down how long each lives: the coder stays while the format stays, copies get their own of both,
 * and Empty drops both but keeps the quality. ReadFile and WriteFile report a failure as 0 with a
 * box that names the path, whereas GetCoder throws. Tests that may bring up a box or a dialog
 * create a CHeadlessHost first, which records boxes and answers dialogs.
 */
#include "pixora/image/PxImage.h"

#include <filesystem>

#include "pixora/coders/PxPictCoder.h"
#include "pixora/coders/PxPictCoderJpeg.h"
#include "pixora/image/PxFailureBox.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"

namespace {
// A small 8-bit picture with a recognisable pixel.
CPxPict* MakeSmallPict() {
  // The caller owns the picture until it passes it to SetPict.
  CPxPict* pict = new CPxPict;
  pict->Create(3, 2, 8, PictTypeGray);
  // Rows come first in the index, so this is the last pixel of the lower row; a picture stored
  // upside down would show it elsewhere.
  pict->GetLineArray()[1][2] = 200;
  return pict;
}

// The text of the one box shown, or "" with a failure when there was not
// exactly one.
CString OnlyBoxText(const CHeadlessHost& host) {
  EXPECT_EQ(host.Boxes().size(), 1u);
  // The check above does not stop the test, so an empty list must not reach back().
  return host.Boxes().empty() ? CString() : host.Boxes().back().text;
}
}  // namespace

TEST(ImageFormats, FindFormatByLowerCasedExtension) {
  struct Case {
    const char* path;
    EPictFormat format;
  } cases[] = {
      {"a/b.JPG", PictFormatJpeg},  {"x.jpeg", PictFormatJpeg}, {"x.Jif", PictFormatJpeg},
      {"x.TIFF", PictFormatTiff},    {"x.tif", PictFormatTiff},  {"readme", PictFormatUnknown},
      {"x.pgm", PictFormatPgm},     {"x.BMP", PictFormatBmp},    {"x.dib", PictFormatBmp},
      {"x.png", PictFormatPng},     {"x.gif", PictFormatGif},    {"x.pnm", PictFormatPnm},
      {"x.pbm", PictFormatPbm},     {"x.ppm", PictFormatPpm},    {"x.raw", PictFormatRaw},
      {"x.pcx", PictFormatPcx},     {"a.bmp/readme", PictFormatUnknown}, {"x.bmp.txt", PictFormatUnknown},
      {"", PictFormatUnknown},
  };
  // None of these files is created, so the answer comes from the path alone. The last extension of
  // the last path part decides: "a.bmp/readme" has its dot in the folder name, and "x.bmp.txt"
  // ends in an unknown extension.
  for (const Case& c : cases) EXPECT_EQ(CPxImage::FindFormat(c.path), c.format) << c.path;
}

TEST(ImageFormats, CanReadNeedsAKnownExtensionAndAnExistingFile) {
  ScratchDir dir;
  WriteBytes(dir.Path() + "/notes.txt", {'h', 'i'});
  WriteBytes(dir.Path() + "/there.bmp", {'B', 'M'});
  // A folder with a picture's extension exists but is not a file, so existence alone must not be
  // enough.
  std::filesystem::create_directory(dir.Path() + "/folder.bmp");
  EXPECT_EQ(CPxImage::CanRead(dir.File("notes.txt")), 0);
  EXPECT_EQ(CPxImage::CanRead(dir.File("missing.bmp")), 0);
  // Two bytes are far from a complete bitmap, yet the answer is 1: CanRead does not check the
  // contents, and a later ReadFile may still fail.
  EXPECT_EQ(CPxImage::CanRead(dir.File("there.bmp")), 1);
  EXPECT_EQ(CPxImage::CanRead(dir.File("folder.bmp")), 0);
}

TEST(Image, FreshImageAnswersNothing) {
  CPxImage image;
  // IsEmpty returns an int, so the tests ask for nonzero rather than for 1.
  EXPECT_NE(image.IsEmpty(), 0);
  EXPECT_EQ(image.GetSize(), CSize(0, 0));
  EXPECT_EQ(image.GetBitCount(), 0);
  EXPECT_EQ(image.GetPictType(), PictTypeNone);
  EXPECT_EQ(image.GetPictFormat(), PictFormatUnknown);
  EXPECT_EQ(image.GetFileName(), CString(""));
  EXPECT_EQ(image.GetPalette(), nullptr);
  EXPECT_EQ(image.GetQuality(), 100);
}

TEST(Image, FailuresAreShownWithThePathAndReportedAsZero) {
  ScratchDir dir;
  CHeadlessHost host;
  CPxImage image;

  const CString unknown = dir.File("picture.xyz");
  EXPECT_EQ(image.ReadFile(unknown), 0);
  // A text failure joins path and message with a bare line break, while the file errors below put
  // " :" before it.
  EXPECT_EQ(OnlyBoxText(host), unknown + "\n" + "このフォーマットには対応していません。");
  EXPECT_EQ(host.Boxes().back().caption, CString("Pixora Error"));
  EXPECT_EQ(host.Boxes().back().flags, MB_OK | MB_ICONWARNING);
  host.ClearBoxes();

  const CString missing = dir.File("missing.bmp");
  EXPECT_EQ(image.ReadFile(missing), 0);
  EXPECT_EQ(OnlyBoxText(host), missing + " :\n" + PxFileErrorText(2));
  // Ties the number to its text, so that the comparison above cannot pass with two equally wrong
  // messages.
  EXPECT_EQ(PxFileErrorText(2), CString("ファイルが見つかりません"));
  host.ClearBoxes();

  int bitCount = -1;
  CSize size(-1, -1);
  EXPECT_EQ(image.ReadFileInfo(missing, &bitCount, &size), 0);
  EXPECT_EQ(OnlyBoxText(host), missing + " :\n" + PxFileErrorText(2));
  // A failed call leaves the caller's variable as it was, so the result must be checked before the
  // outputs are used.
  EXPECT_EQ(bitCount, -1);
  host.ClearBoxes();

  CPxImage never;
  const CString target = dir.File("out.bmp");
  EXPECT_EQ(never.WriteFile(target), 0);
  EXPECT_EQ(OnlyBoxText(host), target + "\n" + "Coder:画像は空です。");
  // The empty picture is refused without leaving a file behind, not even one of zero bytes.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  host.ClearBoxes();

  // A file to be made in a folder that is not there: the folder is missing,
  // not the file.
  CPxImage image2;
  image2.SetPict(MakeSmallPict());
  const CString nowhere = dir.File("gone/out.png");
  EXPECT_EQ(image2.WriteFile(nowhere), 0);
  EXPECT_EQ(OnlyBoxText(host), nowhere + "\n" + "保存先のフォルダが見つかりません。");
}

TEST(Image, WriteThenReadAndInspect) {
  ScratchDir dir;
  CHeadlessHost host;
  CPxImage image;
  image.SetPict(MakeSmallPict());
  const CString path = dir.File("small.bmp");
  ASSERT_EQ(image.WriteFile(path), 1);
  // A successful write also makes the image adopt the path and the format it was written in.
  EXPECT_EQ(image.GetFileName(), path);
  EXPECT_EQ(image.GetPictFormat(), PictFormatBmp);

  CPxImage info;
  int bitCount = 0;
  CSize size;
  ASSERT_EQ(info.ReadFileInfo(path, &bitCount, &size), 1);
  EXPECT_EQ(bitCount, 8);
  EXPECT_EQ(size, CSize(3, 2));
  EXPECT_NE(info.IsEmpty(), 0);  // the picture is not touched

  CPxImage read;
  ASSERT_EQ(read.ReadFile(path), 1);
  EXPECT_EQ(read.GetSize(), CSize(3, 2));
  EXPECT_EQ(read.GetBitCount(), 8);
  // The gray picture comes back as an indexed one with a palette; the type changes on the way
  // through the file, but the pixel value 200 does not.
  EXPECT_EQ(read.GetPictType(), PictTypeIndex);
  EXPECT_EQ(read.GetPict()->GetLineArray()[1][2], 200);
  EXPECT_NE(read.GetPalette(), nullptr);
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(Image, CoderIsReusedWhileTheFormatStays) {
  CPxImage image;
  CPxPictCoder* bmp = image.GetCoder("a.bmp");
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->GetPictFormat(), PictFormatBmp);
  // Both extensions belong to the BMP format and case does not matter, so the same coder is handed
  // out. No file is needed for this.
  EXPECT_EQ(image.GetCoder("b.DIB"), bmp);
  EXPECT_THROW(image.GetCoder("c.xyz"), CString);
  EXPECT_EQ(image.GetCoder("d.bmp"), bmp);  // a refused format leaves the coder in place
}

TEST(Image, JpegQualityOutsideOneToHundredBecomesHundred) {
  ScratchDir dir;
  CHeadlessHost host;
  struct Case {
    int set;
    int written;
  } cases[] = {{0, 100}, {101, 100}, {-5, 100}, {75, 75}, {1, 1}, {100, 100}};
  // Values from 1 to 100 pass unchanged; 0, 101 and -5 lie outside and are written as 100.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    CPxImage image;
    CPxPict* pict = new CPxPict;
    pict->Create(4, 4, 24, PictTypeNone);
    image.SetPict(pict);
    image.SetQuality(c.set);
    ASSERT_EQ(image.WriteFile(dir.File("q.jpg")), 1);
    // The format has not changed since the write, so this is the very coder that wrote the file
    // and its quality is the one used.
    auto* jpeg = dynamic_cast<CPxPictCoderJpeg*>(image.GetCoder(dir.File("q.jpg")));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->GetQuality(), c.written);
    // The correction reaches the coder alone; the image goes on reporting the value it was given,
    // even 0 or -5.
    EXPECT_EQ(image.GetQuality(), c.set);
  }
}

TEST(Image, CopiesAreDeepAndCarryFileNameAndComment) {
  ScratchDir dir;
  CHeadlessHost host;
  CPxImage image;
  image.SetPict(MakeSmallPict());
  image.SetQuality(42);
  ASSERT_EQ(image.WriteFile(dir.File("a.bmp")), 1);
  // Set after the write, so the comment is in the coder's memory and not in the file. The copy can
  // get it from the coder alone.
  image.GetCoder(dir.File("a.bmp"))->SetComment("メモ");

  CPxImage copy(image);
  EXPECT_NE(copy.GetPict(), image.GetPict());
  EXPECT_EQ(copy.GetPict()->GetLineArray()[1][2], 200);
  EXPECT_EQ(copy.GetFileName(), dir.File("a.bmp"));
  EXPECT_EQ(copy.GetPictFormat(), PictFormatBmp);
  EXPECT_EQ(copy.GetQuality(), 42);
  // Each image is asked for the format it already has, so neither call makes a new coder and the
  // two pointers show separate objects.
  EXPECT_NE(copy.GetCoder(dir.File("a.bmp")), image.GetCoder(dir.File("a.bmp")));
  EXPECT_EQ(copy.GetCoder(dir.File("a.bmp"))->GetComment(), CString("メモ"));
  // Changing the copy and looking at the source proves that the pixels are not shared.
  copy.GetPict()->GetLineArray()[1][2] = 1;
  EXPECT_EQ(image.GetPict()->GetLineArray()[1][2], 200);

  CPxImage assigned;
  // The target starts with a picture of its own, so the assignment has to replace one and not
  // merely fill an empty image.
  assigned.SetPict(MakeSmallPict());
  assigned = image;
  EXPECT_NE(assigned.GetPict(), image.GetPict());
  EXPECT_EQ(assigned.GetFileName(), dir.File("a.bmp"));
  // Self-assignment must not release the picture before copying from it; the pixel below must
  // survive.
  assigned = assigned;
  EXPECT_EQ(assigned.GetPict()->GetLineArray()[1][2], 200);

  CPxImage empty;
  // Assigning an empty image clears the target: the old picture and file name must not stay
  // behind.
  assigned = empty;
  EXPECT_EQ(assigned.GetPict(), nullptr);
  EXPECT_EQ(assigned.GetFileName(), CString(""));
}

TEST(Image, ShowInfoListsHeaderMasksAndComment) {
  CHeadlessHost host;
  CPxImage image;
  // Without a picture there is no header to list, so no box appears.
  image.ShowInfo();
  EXPECT_TRUE(host.Boxes().empty());

  CPxPict* pict = new CPxPict;
  pict->Create(4, 3, 16, PictTypeRgb, nullptr, StdRGB555Mask);
  image.SetPict(pict);
  // The comment belongs to the coder, so one is made here from a name alone, with no file
  // involved.
  image.GetCoder("x.bmp")->SetComment("作者");
  image.ShowInfo();
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].flags, MB_ICONINFORMATION);
  // Four pixels of 2 bytes make rows of 8 bytes, and three rows give the image size 24. The
  // negative height means that the top row is stored first. Compression 3 is the bit-field form,
  // and the masks give five bits to each colour: 10 to 14 for red, 5 to 9 for green and 0 to 4 for
  // blue.
  EXPECT_EQ(host.Boxes()[0].text,
            CString("biSize\t\t40\nbiWidth\t\t4\nbiHeight\t\t-3\nbiPlanes\t\t1\nbiBitCount\t\t16\n"
                    "biCompression\t3\nbiSizeImage\t24\nbiXPelsPerMtr\t0\nbiYPelsPerMtr\t0\n"
                    "biClrUsed\t\t0\nbiClrImportant\t0"
                    "\nRed   Mask : 00000000000000000111110000000000"
                    "\nGreen Mask : 00000000000000000000001111100000"
                    "\nBlue  Mask : 00000000000000000000000000011111"
                    "\n\nコメント：\n作者"));
}

TEST(Image, SetPictAndEmpty) {
  CPxImage image;
  image.SetPict(MakeSmallPict());
  // SetPict must notice its own picture, or it would free the object it is about to keep.
  image.SetPict(image.GetPict());  // setting the same picture keeps it
  EXPECT_EQ(image.GetSize(), CSize(3, 2));
  // Gives Empty a coder to drop; without it the format would be unknown from the start and the
  // check below would prove nothing.
  image.GetCoder("x.bmp");
  image.SetQuality(70);
  image.Empty();
  EXPECT_EQ(image.GetPict(), nullptr);
  EXPECT_EQ(image.GetPictFormat(), PictFormatUnknown);
  // The quality is a setting of the image and not of its contents, so it outlives Empty.
  EXPECT_EQ(image.GetQuality(), 70);
}

TEST(Image, ReadFileWithoutAPathAsksForOne) {
  ScratchDir dir;
  CHeadlessHost host;
  CPxImage source;
  source.SetPict(MakeSmallPict());
  const CString path = dir.File("chosen.bmp");
  ASSERT_EQ(source.WriteFile(path), 1);

  CPxImage image;
  host.QueueFiles({path});
  ASSERT_EQ(image.ReadFile(), 1);
  EXPECT_EQ(image.GetFileName(), path);
  EXPECT_EQ(image.GetSize(), CSize(3, 2));
  ASSERT_EQ(host.FileRequests().size(), 1u);

  host.QueueFiles({});  // the user cancels
  // A cancel also returns 0 but shows no box, and the image keeps the file it had. A 0 therefore
  // does not mean that the user has seen a message.
  EXPECT_EQ(image.ReadFile(), 0);
  EXPECT_EQ(image.GetFileName(), path);
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(Image, ChangingFormatHandsTheCommentToTheNewCoder) {
  ScratchDir dir;
  CHeadlessHost host;
  const std::string pbm = "P1\n# first comment\n2 1\n0 1\n";
  const std::string ppm = "P3\n1 1\n255\n1 2 3\n";
  WriteBytes(dir.Path() + "/a.pbm", std::vector<unsigned char>(pbm.begin(), pbm.end()));
  WriteBytes(dir.Path() + "/b.pbm", std::vector<unsigned char>(pbm.begin(), pbm.end()));
  WriteBytes(dir.Path() + "/c.ppm", std::vector<unsigned char>(ppm.begin(), ppm.end()));

  CPxImage image;
  ASSERT_EQ(image.ReadFile(dir.File("a.pbm")), 1);
  CPxPictCoder* first = image.GetCoder(dir.File("a.pbm"));
  // Find gives -1 when the text is absent.
  EXPECT_NE(first->GetComment().Find("first comment"), -1);
  ASSERT_EQ(image.ReadFile(dir.File("b.pbm")), 1);
  EXPECT_EQ(image.GetCoder(dir.File("b.pbm")), first);  // same format: reused

  // A different PNM format makes a new coder that starts from the old one's
  // state; the read then clears the comment of the file it reads.
  CPxPictCoder* second = image.GetCoder(dir.File("c.ppm"));
  EXPECT_NE(second->GetComment().Find("first comment"), -1);
  // The new coder also takes over the file name, which is that of the last file read until c.ppm
  // is read.
  EXPECT_EQ(second->GetFileName(), dir.File("b.pbm"));
  ASSERT_EQ(image.ReadFile(dir.File("c.ppm")), 1);
  EXPECT_EQ(image.GetPictFormat(), PictFormatPpm);
  EXPECT_TRUE(host.Boxes().empty());
}
