#include "pixora/image/PxImage.h"

#include <cstring>
#include <memory>

#include "pixora/coders/PxFormatTable.h"
#include "pixora/coders/PxPictCoder.h"
#include "pixora/coders/PxStoredOrientation.h"
#include "pixora/pixels/PxColourManagement.h"
#include "pixora/pixels/PxOrientation.h"
#include "pixora/image/PxFailureBox.h"
#include "pixora/zoom/PxZoomOutRows.h"
#include "platform/files/FileException.h"
#include "platform/files/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "utilora/PxFileDlg.h"

namespace {
constexpr int kDefaultQuality = 100;
const char kNoFolderToWriteInto[] = "保存先のフォルダが見つかりません。";

// The orientation the file stores; 1 for a format whose files carry no
// EXIF block (so headerless pixels that happen to begin as a TIFF file
// does are never turned).
int StoredOrientationOf(const CString& path) {
  const PxFormatRow* row = PxFormatRowOf(PxFormatOfPath(path));
  return row && row->carriesMetadata ? ReadStoredOrientation(path) : 1;
}

// The same, 1 when the file cannot be opened now (its read then fails and
// says why).
int StoredOrientationOrNone(const CString& path) {
  try {
    return StoredOrientationOf(path);
  } catch (const CFileException&) {
    return 1;
  }
}

// Whether a file of format holds profile for pict as its coder writes it:
// PNG holds an RGB profile (a gray picture is written with a palette, and
// a gray profile cannot go with one), JPEG an RGB profile for colour and a
// gray one for gray pictures (others are written as RGB).
bool ProfileFitsWrite(const PxColourProfile& profile, const CPxPict& pict, EPictFormat format) {
  const EPxProfileSpace space = DescribeColourProfile(profile).space;
  const bool grayPict = pict.GetPictType() == PictTypeGray && pict.GetBitCount() == 8;
  if (format == PictFormatPng) return space == EPxProfileSpace::Rgb;
  if (format == PictFormatJpeg) return space == (grayPict ? EPxProfileSpace::Gray : EPxProfileSpace::Rgb);
  return false;
}

// Runs a file operation on path, showing any failure with the path in front.
int RunFileOperation(const CString& path, const std::function<void()>& operation) {
  return PxRunShowingFailures(path + "\n", path + " :\n", path + "\n", operation);
}
}  // namespace

CPxImage::CPxImage() = default;

CPxImage::CPxImage(const CPxImage& other) { *this = other; }

CPxImage& CPxImage::operator=(const CPxImage& other) {
  if (&other == this) return *this;
  // Both copies are made before anything of this image is given up, so a
  // failed copy leaves it as it was.
  std::unique_ptr<CPxPict> pict(other.m_pict ? new CPxPict(other.m_pict) : nullptr);
  std::unique_ptr<CPxPictCoder> coder(other.m_coder ? NewCoderFor(other.m_coder->GetPictFormat()) : nullptr);
  if (coder) coder->CopyNamesFrom(*other.m_coder);
  delete m_pict;
  delete m_coder;
  m_pict = pict.release();
  m_coder = coder.release();
  m_quality = other.m_quality;
  m_autoOrient = other.m_autoOrient;
  m_colourManaged = other.m_colourManaged;
  m_profile = other.m_profile;
  return *this;
}

CPxImage::~CPxImage() {
  delete m_pict;
  delete m_coder;
}

void CPxImage::SetPict(CPxPict* pict) {
  if (pict == m_pict) return;
  delete m_pict;
  m_pict = pict;
}

void CPxImage::Empty() {
  delete m_pict;
  delete m_coder;
  m_pict = nullptr;
  m_coder = nullptr;
  m_profile.reset();
}

void CPxImage::SetColourProfile(PxColourProfile profile) {
  m_profile = ProfileNeedsConversion(profile) ? std::move(profile) : nullptr;
}

int CPxImage::ConvertToSrgb() {
  if (!m_profile || PictIsEmpty()) return 1;
  const int done = PxRunShowingFailures(CString(), CString(), CString(), [&] { ConvertPictToSrgb(*m_pict, m_profile); });
  if (done) m_profile.reset();
  return done;
}

// ---------------------------------------------------------------------------
// Formats and coders

EPictFormat CPxImage::FindFormat(const CString& path) { return PxFormatOfPath(path); }

int CPxImage::CanRead(const CString& path) {
  return (FindFormat(path) != PictFormatUnknown && IsRegularFile(path)) ? 1 : 0;
}

CPxPictCoder* CPxImage::NewCoder(EPictFormat format) {
  CPxPictCoder* coder = NewCoderFor(format);
  if (!coder) throw CString("このフォーマットには対応していません。");
  return coder;
}

CPxPictCoder* CPxImage::GetCoder(CString path) {
  const EPictFormat format = FindFormat(path);
  if (m_coder && m_coder->GetPictFormat() == format) return m_coder;
  CPxPictCoder* coder = NewCoder(format);
  if (m_coder) {
    coder->Assign(*m_coder);
    delete m_coder;
  }
  m_coder = coder;
  return coder;
}

// ---------------------------------------------------------------------------
// File access

int CPxImage::ReadFile(const CString& path) {
  m_profile.reset();
  return RunFileOperation(path, [&] {
    if (!m_pict) m_pict = new CPxPict;
    CPxPictCoder* coder = GetCoder(path);
    // The coder delivers the stored rows, so that the orientation is
    // applied once and whole, never on top of a library's own flips.
    coder->SetStoredLayout(m_autoOrient);
    coder->SetColourManaged(m_colourManaged);
    m_pict->Initialize();
    CPxPictRowSink sink(*m_pict);
    sink.SetStopFlag(m_stop);
    try {
      coder->ReadRows(path, sink);
    } catch (const CPxStopped&) {
      m_pict->Initialize();
      throw;
    }
    if (m_autoOrient) ApplyOrientation(m_pict, StoredOrientationOf(path));
    if (m_colourManaged) SetColourProfile(sink.GetColourProfile());
  });
}

CPxImage::ReadResult CPxImage::ReadFileZoomedOut(const CString& path, const PxZoomRequest& request) {
  std::vector<std::unique_ptr<CPxPict>> none;
  return ReadFileZoomedOut(path, request, {}, none);
}

CPxImage::ReadResult CPxImage::ReadFileZoomedOut(const CString& path, const PxZoomRequest& request,
                                                 const std::vector<PxZoomRequest>& more,
                                                 std::vector<std::unique_ptr<CPxPict>>& further) {
  further.clear();
  further.resize(more.size());
  // The reduction turns the picture to its stored orientation as it takes
  // the rows, unless the turn swaps width and height: the sink then holds
  // the picture whole, as it does for Zoom's own path, and it is turned
  // here as ReadFile turns it.
  const int orientation = m_autoOrient ? StoredOrientationOrNone(path) : 1;
  // The earlier picture is given up first, as ReadFile gives it up, so
  // that its memory can serve the new one.
  if (m_pict) m_pict->Initialize();
  m_profile.reset();
  CPxZoomOutRows rows(request, orientation);
  for (const PxZoomRequest& each : more) rows.AddFurther(each);
  rows.SetStopFlag(m_stop);
  std::unique_ptr<CPxPict> pict;
  const int read = RunFileOperation(path, [&] {
    CPxPictCoder* coder = GetCoder(path);
    coder->SetStoredLayout(m_autoOrient);
    coder->SetColourManaged(m_colourManaged);
    coder->ReadRows(path, rows);
    if (m_colourManaged) SetColourProfile(rows.GetColourProfile());
    pict = rows.TakePict();
    if (!rows.IsReduced()) ApplyOrientation(pict.get(), orientation);
  });
  SetPict(pict ? pict.release() : new CPxPict);
  if (!read) return ReadFailed;
  if (!rows.IsReduced()) return ReadWhole;
  for (size_t i = 0; i < more.size(); ++i) further[i] = rows.TakeFurther(static_cast<int>(i));
  return ReadReduced;
}

int CPxImage::ReadFile() {
  // The library's default filter, with the formats the table adds to it.
  const CString filter = PxOpenFilterWith(CPxFileDlg::DefaultFilter());
  CPxFileDlg dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, nullptr);
  if (dialog.DoModal() != IDOK) return 0;
  return ReadFile(dialog.GetPathName());
}

int CPxImage::ReadFileInfo(const CString& path, int* bitCount, CSize* size) {
  return RunFileOperation(path, [&] { GetCoder(path)->ReadInfo(path, bitCount, size); });
}

bool CPxImage::ReadFileInfoQuietly(const CString& path, int* bitCount, CSize* size) {
  unsigned long long workingBytes = 0;
  bool rowsInOrder = false;
  return ReadFileInfoQuietly(path, bitCount, size, &workingBytes, &rowsInOrder);
}

bool CPxImage::ReadFileInfoQuietly(const CString& path, int* bitCount, CSize* size, unsigned long long* readWorkingBytes,
                                   bool* readsRowsInOrder) {
  const CUnshownBoxScope unshown;
  try {
    const std::unique_ptr<CPxPictCoder> coder(NewCoderFor(FindFormat(path)));
    if (!coder) return false;
    coder->ReadInfo(path, bitCount, size);
    *readWorkingBytes = coder->GetReadWorkingBytes();
    *readsRowsInOrder = coder->ReadsRowsInOrder();
  } catch (...) {
    return false;
  }
  return unshown.Unshown() == 0 && size->cx > 0 && size->cy > 0;
}

int CPxImage::WriteFile(const CString& path) {
  return RunFileOperation(path, [&] {
    if (!m_pict) m_pict = new CPxPict;
    CPxPictCoder* coder = GetCoder(path);
    if (coder->GetPictFormat() == PictFormatJpeg) {
      coder->SetQuality(m_quality >= 1 && m_quality <= 100 ? m_quality : kDefaultQuality);
    }
    // The profile goes into the file where the format holds it for the
    // picture as written; anywhere else the colours are turned to sRGB.
    if (m_profile && !ProfileFitsWrite(m_profile, *m_pict, coder->GetPictFormat())) {
      ConvertPictToSrgb(*m_pict, m_profile);
      m_profile.reset();
    }
    coder->SetWriteColourProfile(m_profile);
    coder->SetStopFlag(m_stop);
    try {
      coder->Write(path, m_pict);
    } catch (const CFileException& e) {
      // A file being made is not found only when its folder is missing.
      if (e.m_cause == CFileException::fileNotFound) throw CString(kNoFolderToWriteInto);
      throw;
    }
  });
}

// ---------------------------------------------------------------------------
// Queries

int CPxImage::PictIsEmpty() const { return (!m_pict || m_pict->IsEmpty()) ? 1 : 0; }

CSize CPxImage::GetSize() const { return PictIsEmpty() ? CSize(0, 0) : m_pict->GetSize(); }

EPictType CPxImage::GetPictType() const { return PictIsEmpty() ? PictTypeNone : m_pict->GetPictType(); }

int CPxImage::GetBitCount() const { return PictIsEmpty() ? 0 : m_pict->GetBitCount(); }

CPalette* CPxImage::GetPalette() const { return PictIsEmpty() ? nullptr : m_pict->GetPalette(); }

CString CPxImage::GetFileName() const {
  if (PictIsEmpty() || !m_coder) return CString();
  return m_coder->GetFileName();
}

EPictFormat CPxImage::GetPictFormat() const {
  if (PictIsEmpty() || !m_coder) return PictFormatUnknown;
  return m_coder->GetPictFormat();
}

// ---------------------------------------------------------------------------
// Display

void CPxImage::Draw(HDC dc) {
  if (!PictIsEmpty()) m_pict->Draw(dc);
}

void CPxImage::Draw(HDC dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc) {
  if (!PictIsEmpty()) m_pict->Draw(dc, xDest, yDest, width, height, xSrc, ySrc);
}

void CPxImage::StrechDraw(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc) {
  if (!PictIsEmpty()) m_pict->StrechDraw(dc, xDest, yDest, destWidth, destHeight, xSrc, ySrc);
}

// ---------------------------------------------------------------------------
// Information

void CPxImage::ShowInfo() {
  if (PictIsEmpty()) return;
  const BITMAPINFOHEADER& h = m_pict->GetBmInfo()->bmiHeader;
  CString text;
  text.Format(
      "biSize\t\t%lu\nbiWidth\t\t%ld\nbiHeight\t\t%ld\nbiPlanes\t\t%u\nbiBitCount\t\t%u\nbiCompression\t%lu\n"
      "biSizeImage\t%lu\nbiXPelsPerMtr\t%ld\nbiYPelsPerMtr\t%ld\nbiClrUsed\t\t%lu\nbiClrImportant\t%lu",
      static_cast<unsigned long>(h.biSize), static_cast<long>(h.biWidth), static_cast<long>(h.biHeight),
      static_cast<unsigned>(h.biPlanes), static_cast<unsigned>(h.biBitCount),
      static_cast<unsigned long>(h.biCompression), static_cast<unsigned long>(h.biSizeImage),
      static_cast<long>(h.biXPelsPerMeter), static_cast<long>(h.biYPelsPerMeter),
      static_cast<unsigned long>(h.biClrUsed), static_cast<unsigned long>(h.biClrImportant));
  if (h.biCompression == BI_BITFIELDS && m_pict->GetInfoSize() >= sizeof(BITMAPINFOHEADER) + 12) {
    DWORD masks[3];
    std::memcpy(masks, m_pict->GetRgbquad(), sizeof masks);
    text += "\nRed   Mask : " + BinaryOf(masks[0]);
    text += "\nGreen Mask : " + BinaryOf(masks[1]);
    text += "\nBlue  Mask : " + BinaryOf(masks[2]);
  }
  if (m_coder && !m_coder->GetComment().IsEmpty()) text += "\n\nコメント：\n" + m_coder->GetComment();
  AfxMessageBox(text, MB_ICONINFORMATION);
}

CString CPxImage::BinaryOf(DWORD value) {
  CString text;
  for (int bit = 31; bit >= 0; --bit) text += ((value >> bit) & 1) ? '1' : '0';
  return text;
}
