// The colour profile each format embeds, as the coders hand it to the
// read's sink and give it after ReadInfo: files written by the formats'
// own libraries (and a WebP file put together chunk by chunk), JPEG's
// profile in several APP2 chunks, the EXIF marker of Adobe RGB, the CMYK
// road through a CMYK profile, and the PNG writer's and the JPEG writer's
// embedded profile read back by their libraries.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <memory>
#include <string>

#include "pixora/coders/PxPictCoderJpeg.h"
#include "pixora/coders/PxPictCoderPng.h"
#include "pixora/coders/PxPictCoderTiff.h"
#include "pixora/coders/PxPictCoderWebp.h"
#include "pixora/image/PxImage.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/pixora/coders/PngJpegTestSupport.h"
#include "tests/support/ColourFixture.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/WebpFixture.h"

namespace {

// Three bytes a pixel make rows of 72 bytes; the WebP header below stores the size less one, 23 by
// 9.
constexpr int kWidth = 24;
constexpr int kHeight = 10;

// Packs the profile with zlib into an iCCP chunk and puts it between IHDR and IDAT, since PNG
// wants the profile ahead of the pixel data.
Bytes PngWithProfile(const Bytes& profile) {
  uLongf packedSize = compressBound(static_cast<uLong>(profile.size()));
  Bytes packed(packedSize);
  // packedSize goes in as the room compressBound asked for and comes back as the length really
  // used, so the buffer is cut to it afterwards.
  compress2(packed.data(), &packedSize, profile.data(), static_cast<uLong>(profile.size()), 9);
  packed.resize(packedSize);
  // The 11 letters of the profile's name, the zero that ends it, and compression method 0
  // (deflate); the zlib stream follows from byte 13.
  Bytes chunk = {'I', 'C', 'C', ' ', 'P', 'r', 'o', 'f', 'i', 'l', 'e', 0, 0};
  chunk.insert(chunk.end(), packed.begin(), packed.end());
  std::vector<Bytes> rows(kHeight, Bytes(kWidth * 3, 90));
  return PngBuilder().Ihdr(kWidth, kHeight, 8, 2).Chunk("iCCP", chunk).Idat(rows).Iend().Get();
}

// False when the file can't be opened or a row can't be written. The tags come before the first
// scanline, because libtiff lays out the rows by them.
bool WriteTiffWithProfile(const std::string& path, const Bytes& profile) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(profile.size()), profile.data());
  Bytes row(kWidth * 3, 60);
  bool ok = true;
  // After a failed row ok stays false and the && skips the remaining writes, but the loop still
  // ends at TIFFClose, so the handle is released either way.
  for (int y = 0; y < kHeight; ++y) ok = ok && TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) != -1;
  TIFFClose(tif);
  return ok;
}

// Appends the low bytes of value, lowest first: 23 in three bytes becomes 17 00 00 in hex. RIFF
// sizes take four bytes, the VP8X width and height three each.
void PutLe(Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A lossless WebP file made extended: VP8X with the profile flag, the ICCP
// chunk, then the simple file's VP8L chunk.
Bytes WebpWithProfile(const Bytes& profile) {
  // The simple file is a 12-byte RIFF header followed by its VP8L chunk; only the chunk is used
  // further down.
  const Bytes simple = EncodeWebpLossless(WebpPattern(kWidth, kHeight, 3), kWidth, kHeight, 3);
  // The body begins with the WEBP tag because the RIFF size counts from there on.
  Bytes body = {'W', 'E', 'B', 'P', 'V', 'P', '8', 'X'};
  // The VP8X payload is 10 bytes: four of flags, three of width less one and three of height less
  // one.
  PutLe(body, 10, 4);
  // 0x20 is the flag that announces an ICCP chunk.
  body.insert(body.end(), {0x20, 0, 0, 0});
  PutLe(body, kWidth - 1, 3);
  PutLe(body, kHeight - 1, 3);
  body.insert(body.end(), {'I', 'C', 'C', 'P'});
  PutLe(body, static_cast<uint32_t>(profile.size()), 4);
  body.insert(body.end(), profile.begin(), profile.end());
  // RIFF chunks start at even offsets, so an odd profile gets a zero byte after it; the chunk's
  // own size, written above, does not count that byte.
  if (profile.size() % 2) body.push_back(0);
  // Skips RIFF, the size and WEBP of the simple file, whose place the new header takes.
  body.insert(body.end(), simple.begin() + 12, simple.end());
  Bytes file = {'R', 'I', 'F', 'F'};
  PutLe(file, static_cast<uint32_t>(body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// The profile a read hands its sink and the one ReadInfo gives.
struct ReadProfiles {
  // Both profiles stay empty when the coder gives none, so an empty one means no profile was
  // handed over.
  Bytes read;
  Bytes info;
  // The text ReadRows threw, kept as a value so that the tests can expect it to be empty.
  CString refusal;
};

// Reads the same file twice through one coder, first its rows and then its info, and copies the
// profile out after each. Only the first read has its exception caught; one from ReadInfo goes on
// to the test.
ReadProfiles ProfilesOf(CPxPictCoder& coder, const CString& path) {
  ReadProfiles out;
  CPxPict pict;
  CPxPictRowSink sink(pict);
  out.refusal = ThrownText([&] { coder.ReadRows(path, sink); });
  if (sink.GetColourProfile()) out.read = *sink.GetColourProfile();
  int bitCount = 0;
  CSize size;
  coder.ReadInfo(path, &bitCount, &size);
  if (coder.GetInfoColourProfile()) out.info = *coder.GetInfoColourProfile();
  return out;
}

}  // namespace

// Puts one large profile into a file of each format and expects it back byte for byte, both from
// the sink and after ReadInfo.
TEST(ColourProfileRead, EveryFormatHandsOverItsEmbeddedProfile) {
  CHeadlessHost host;
  ScratchDir dir;
  // Large enough for three APP2 chunks of JPEG.
  const Bytes profile = WideProfileBytes("Wide test space", 150000);
  // An APP2 segment holds 65533 bytes after its length field, of which the ICC marker takes 14,
  // leaving 65519 of profile. Two segments carry 131038, so anything longer needs a third.
  ASSERT_GT(profile.size(), 2u * 65519u);
  const Bytes photo = PhotoLikeBgr(kWidth, kHeight);

  struct Case {
    const char* name;
    // A maker instead of a coder, so that each case starts with a fresh one, which the loop then
    // owns.
    std::function<CPxPictCoder*()> coder;
    Bytes file;  // empty: written by libtiff
  };
  const Case cases[] = {
      {"p.jpg", [] { return new CPxPictCoderJpeg; }, EncodeJpeg(photo, kWidth, kHeight, 90, profile)},
      {"p.png", [] { return new CPxPictCoderPng; }, PngWithProfile(profile)},
      {"p.tif", [] { return new CPxPictCoderTiff; }, Bytes()},
      {"p.webp", [] { return new CPxPictCoderWebp; }, WebpWithProfile(profile)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CString path = dir.File(c.name);
    if (c.file.empty()) {
      // libtiff writes to a path itself, so nothing goes through WriteFixture here, and path keeps
      // the name from dir.File.
      ASSERT_TRUE(WriteTiffWithProfile(dir.Path() + "/" + c.name, profile));
    } else {
      path = WriteFixture(dir, c.name, c.file);
    }
    std::unique_ptr<CPxPictCoder> coder(c.coder());
    const ReadProfiles got = ProfilesOf(*coder, path);
    EXPECT_EQ(got.refusal, "");
    // Compared inside EXPECT_TRUE so that a failure prints the length instead of the whole
    // profile.
    EXPECT_TRUE(got.read == profile) << got.read.size();
    EXPECT_TRUE(got.info == profile) << got.info.size();
  }
  EXPECT_TRUE(host.Boxes().empty());
}

// The counterpart of the test above: a plain file must read without a refusal and leave both
// profiles empty.
TEST(ColourProfileRead, FilesWithoutAProfileHandOverNone) {
  CHeadlessHost host;
  ScratchDir dir;
  const Bytes photo = PhotoLikeBgr(kWidth, kHeight);
  const CString jpeg = WriteFixture(dir, "n.jpg", EncodeJpeg(photo, kWidth, kHeight, 90, Bytes()));
  const CString png =
      WriteFixture(dir, "n.png", PngBuilder().Ihdr(2, 1, 8, 0).Idat({{1, 2}}).Iend().Get());
  const CString webp = WriteFixture(dir, "n.webp", EncodeWebpLossless(WebpPattern(4, 4, 3), 4, 4, 3));
  CPxPictCoderJpeg jpegCoder;
  CPxPictCoderPng pngCoder;
  CPxPictCoderWebp webpCoder;
  // The list takes its element type from the first pair, which is why only that one is spelled
  // out. The pairs point at the coders above, which outlive the loop.
  for (auto [coder, path] : {std::pair<CPxPictCoder*, CString>{&jpegCoder, jpeg}, {&pngCoder, png}, {&webpCoder, webp}}) {
    SCOPED_TRACE(ToUtf8ForTest(path));
    const ReadProfiles got = ProfilesOf(*coder, path);
    EXPECT_EQ(got.refusal, "");
    EXPECT_TRUE(got.read.empty());
    EXPECT_TRUE(got.info.empty());
  }
}

// Adobe RGB needs both signs in the EXIF block: colour space 0xFFFF (uncalibrated) and
// interoperability index R03. The second and third cases each change one of them and must give no
// profile.
TEST(ColourProfileRead, ExifNamesAdobeRgbOnlyAsCamerasWriteIt) {
  CHeadlessHost host;
  ScratchDir dir;
  const Bytes plain = EncodeJpeg(PhotoLikeBgr(kWidth, kHeight), kWidth, kHeight, 90, Bytes());
  const Bytes p3 = DisplayP3ProfileBytes();
  struct Case {
    unsigned colorSpace;
    const char* index;
    bool embedded;
    const char* expected;  // "adobe", "none", "embedded"
  } const cases[] = {
      {0xFFFF, "R03", false, "adobe"},
      {1, "R03", false, "none"},
      {0xFFFF, "R98", false, "none"},
      {0xFFFF, "R03", true, "embedded"},  // the embedded profile comes first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.colorSpace) + c.index);
    // Only the last case starts from a JPEG with the Display P3 profile; there the EXIF block
    // names Adobe RGB as well and must lose to it.
    const Bytes base = c.embedded ? EncodeJpeg(PhotoLikeBgr(kWidth, kHeight), kWidth, kHeight, 90, p3) : plain;
    // 0xE1 is APP1, the segment that carries EXIF. Each case writes e.jpg anew.
    const CString path = WriteFixture(dir, "e.jpg", WithJpegSegment(base, 0xE1, ExifColourBlock(c.colorSpace, c.index)));
    CPxPictCoderJpeg coder;
    const ReadProfiles got = ProfilesOf(coder, path);
    EXPECT_EQ(got.refusal, "");
    // Holds for every case, the empty ones too: rows and info must come to the same answer.
    EXPECT_TRUE(got.read == got.info);
    if (std::string(c.expected) == "none") {
      EXPECT_TRUE(got.read.empty());
    } else if (std::string(c.expected) == "embedded") {
      EXPECT_TRUE(got.read == p3);
    } else {
      // Adobe RGB (1998) as the library builds it: its primaries and
      // curve, not only its name.
      cmsHPROFILE built = cmsOpenProfileFromMem(got.read.data(), static_cast<cmsUInt32Number>(got.read.size()));
      ASSERT_NE(built, nullptr);
      const Bytes reference = AdobeRgbProfileBytes();
      cmsHPROFILE adobe = cmsOpenProfileFromMem(reference.data(), static_cast<cmsUInt32Number>(reference.size()));
      // cmsReadTag gives a pointer into memory the profile owns, so the values are compared before
      // the profiles are closed.
      const auto* green = static_cast<const cmsCIEXYZ*>(cmsReadTag(built, cmsSigGreenColorantTag));
      const auto* expected = static_cast<const cmsCIEXYZ*>(cmsReadTag(adobe, cmsSigGreenColorantTag));
      ASSERT_NE(green, nullptr);
      EXPECT_NEAR(green->X, expected->X, 1e-3);
      EXPECT_NEAR(green->Y, expected->Y, 1e-3);
      const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(built, cmsSigRedTRCTag));
      // Adobe RGB's gamma is 563/256, about 2.199, so an input of 0.5 comes out near 0.218.
      EXPECT_NEAR(cmsEvalToneCurveFloat(curve, 0.5f), std::pow(0.5, 563.0 / 256.0), 1e-3);
      cmsCloseProfile(built);
      cmsCloseProfile(adobe);
    }
  }
  EXPECT_TRUE(host.Boxes().empty());
}

namespace {

// A CMYK output profile whose colours are not those of the plain formula:
// cyan ink gives a red cast, so a read through it is told apart.
int CmykToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
  cmsCIELab lab;
  // No ink gives L 100 with a and b at 0; full cyan alone gives L 75 and a 60, the red cast; full
  // black brings L to 0.
  lab.L = 100 * (1 - k) * (1 - 0.25 * (c + m + y));
  lab.a = 60 * c - 50 * m;
  lab.b = 40 * m - 60 * y;
  cmsFloat2LabEncoded(out, &lab);
  // A zero here would stop the sampling of the table.
  return TRUE;
}

// Builds a version 4 output profile with just the table from CMYK to Lab, the direction needed to
// read from CMYK.
Bytes CmykProfileBytes() {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
  // Five grid points for each of four inks make 625 nodes of three values each. The table starts
  // without data and is filled by sampling CmykToLab.
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 5, 4, 3, nullptr);
  cmsStageSampleCLut16bit(clut, CmykToLab, nullptr, 0);
  // The profile's form (lutAtoBType) wants curves on either side.
  cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
  cmsPipelineInsertStage(lut, cmsAT_END, clut);
  // Null curves are straight lines, so both curve stages leave the values as they are. The
  // pipeline owns the stages inserted into it.
  cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsWriteTag(profile, cmsSigAToB0Tag, lut);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  // cmsWriteTag stored a copy of its own, so the pipeline can go; this frees its stages as well.
  cmsPipelineFree(lut);
  return SavedProfile(profile);
}

}  // namespace

// Three reads must agree on the plain formula: no profile with management on, no profile with it
// off, and a profile with it off. Only a profile with management on may differ, and it must equal
// what Little CMS computes from the same samples.
TEST(ColourProfileRead, CmykJpegGoesThroughItsCmykProfileOnlyWhenColoursAreManaged) {
  CHeadlessHost host;
  ScratchDir dir;
  const int width = 8;
  const int height = 2;
  Bytes cmyk(static_cast<size_t>(width) * height * 4);
  // 37 is odd, so the 64 bytes are all different; the first pixel is 0, 37, 74, 111.
  for (size_t i = 0; i < cmyk.size(); ++i) cmyk[i] = static_cast<unsigned char>((i * 37) % 256);
  const Bytes profile = CmykProfileBytes();
  const CString withProfile = WriteFixture(dir, "c.jpg", EncodeJpeg(cmyk, width, height, 100, profile, 4));
  const CString without = WriteFixture(dir, "plain.jpg", EncodeJpeg(cmyk, width, height, 100, Bytes(), 4));

  // Reads a file into a picture of its own and returns the colours. The sink ends with the call,
  // so sinkOut, when given, takes over the profile it was handed.
  auto read = [](const CString& path, bool managed, CPxRowSink* sinkOut = nullptr) {
    CPxPict pict;
    CPxPictRowSink sink(pict);
    CPxPictCoderJpeg coder;
    coder.SetColourManaged(managed);
    coder.ReadRows(path, sink);
    if (sinkOut) sinkOut->SetColourProfile(sink.GetColourProfile());
    return RgbOf(pict);
  };
  const Bytes formula = read(without, true);
  EXPECT_EQ(read(without, false), formula);
  EXPECT_EQ(read(withProfile, false), formula);

  // Managed: the decoded samples through the profile, as Little CMS makes
  // them of the decoded (inverted) samples; no profile is left to apply.
  CPxPict samples;
  {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    // jpeg_mem_src keeps only a pointer, so file has to live until decoding is finished.
    const Bytes file = ReadFixture(withProfile);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    Bytes decoded(static_cast<size_t>(width) * height * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = &decoded[cinfo.output_scanline * static_cast<size_t>(width) * 4];
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // Adobe's marker means that the inks are stored inverted, 0 being full ink, which the _REV
    // format below undoes. It is read before cinfo is destroyed.
    const bool inverted = cinfo.saw_Adobe_marker != 0;
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    cmsHPROFILE from = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    // The bytes are compared exactly below, so intent and black point compensation matter to the
    // result as much as the profiles do.
    cmsHTRANSFORM transform = cmsCreateTransform(from, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, to, TYPE_RGB_8,
                                                 INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_BLACKPOINTCOMPENSATION);
    ASSERT_NE(transform, nullptr);
    Bytes rgb(static_cast<size_t>(width) * height * 3);
    cmsDoTransform(transform, decoded.data(), rgb.data(), static_cast<cmsUInt32Number>(width * height));
    cmsDeleteTransform(transform);
    cmsCloseProfile(from);
    cmsCloseProfile(to);
    CPxPict unused;
    CPxPictRowSink handed(unused);
    const Bytes managed = read(withProfile, true, &handed);
    EXPECT_EQ(managed, rgb);
    // Without this the test would also pass if the profile changed nothing.
    EXPECT_NE(managed, formula);
    EXPECT_EQ(handed.GetColourProfile(), nullptr);
  }
  EXPECT_TRUE(host.Boxes().empty());
}

// Checks the written files with zlib and libjpeg instead of the project's own readers, so that a
// mistake shared by writer and reader would not go unseen.
TEST(ColourProfileWrite, PngAndJpegWritersEmbedTheProfileForTheirLibraries) {
  CHeadlessHost host;
  ScratchDir dir;
  const Bytes profile = WideProfileBytes("Wide test space", 70000);
  std::unique_ptr<CPxPict> pict = MakePict(kWidth, kHeight, 24, PictTypeRgb, [](int x, int y) {
    return static_cast<DWORD>(x * 9 + y * 700);
  });
  const PxColourProfile shared = MakeColourProfile(profile.data(), profile.size());

  CPxPictCoderPng png;
  png.SetWriteColourProfile(shared);
  png.Write(dir.File("w.png"), pict.get());
  bool found = false;
  for (const PngChunk& chunk : PngChunksOf(ReadFixture(dir.File("w.png")))) {
    if (chunk.type != "iCCP") continue;
    found = true;
    // nameEnd is the index of the zero after the name; two further on, past that zero and the
    // method byte, the zlib stream starts.
    const size_t nameEnd = std::find(chunk.data.begin(), chunk.data.end(), 0) - chunk.data.begin();
    // Goes in as the buffer's capacity, so a stream that unpacks to more than the profile fails
    // with Z_BUF_ERROR.
    uLongf size = static_cast<uLongf>(profile.size());
    Bytes unpacked(size);
    ASSERT_EQ(uncompress(unpacked.data(), &size, chunk.data.data() + nameEnd + 2,
                         static_cast<uLong>(chunk.data.size() - nameEnd - 2)),
              Z_OK);
    EXPECT_TRUE(unpacked == profile);
  }
  // The loop passes without checking anything when the file has no iCCP chunk; this catches that.
  EXPECT_TRUE(found);

  CPxPictCoderJpeg jpeg;
  jpeg.SetWriteColourProfile(shared);
  jpeg.Write(dir.File("w.jpg"), pict.get());
  const Bytes file = ReadFixture(dir.File("w.jpg"));
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), file.size());
  // libjpeg drops APP2 segments unless asked to keep them, and the request has to come before
  // jpeg_read_header for jpeg_read_icc_profile to find them.
  jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  JOCTET* data = nullptr;
  unsigned int size = 0;
  ASSERT_TRUE(jpeg_read_icc_profile(&cinfo, &data, &size));
  EXPECT_TRUE(Bytes(data, data + size) == profile);
  // libjpeg put the segments together in a malloc block that belongs to the caller.
  std::free(data);
  jpeg_destroy_decompress(&cinfo);
  EXPECT_TRUE(host.Boxes().empty());
}

// Both ways of reading, the whole file and its info, must return false and show a single box, with
// libpng's warnings left out of the first one's text.
TEST(PngHeaderBomb, TheRefusalIsTheOneMessage) {
  CHeadlessHost host;
  ScratchDir dir;
  // Beyond libpng's limit of a million pixels across and down: it warns
  // of each before it refuses the header.
  const CString path = WriteFixture(dir, "bomb.png", PngBuilder().Ihdr(3000000, 2000000, 8, 0).Idat({{0}}).Iend().Get());
  CPxImage image;
  EXPECT_FALSE(image.ReadFile(path));
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_NE(host.Boxes()[0].text.Find("IHDR"), -1) << ToUtf8ForTest(host.Boxes()[0].text);
  EXPECT_EQ(host.Boxes()[0].text.Find("warning"), -1) << ToUtf8ForTest(host.Boxes()[0].text);
  // Emptied so that the count at the end is that of ReadFileInfo alone.
  host.ClearBoxes();
  int bitCount = 0;
  CSize size;
  EXPECT_FALSE(image.ReadFileInfo(path, &bitCount, &size));
  EXPECT_EQ(host.Boxes().size(), 1u);
}
