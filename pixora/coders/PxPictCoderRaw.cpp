/*
 * Moves uncompressed samples between a headerless file and a picture, with the layout taken from
 * static settings that a modal dialog fills in first. Reading skips the header, begins the sink
 * with the chosen size and lets one of three readers place the rows. Writing first brings the
 * picture to 8-bit gray or 24-bit RGB, on which the three writers depend. Pictures hold blue,
 * green, red, so RGB files have their outer channels exchanged both ways. Cancelled dialogs,
 * declined conversions and unsupported channel types end the call by throwing a message.
 */
#include "pixora/coders/PxPictCoderRaw.h"

#include <utility>
#include <vector>

#include "pixora/coders/PxRawDlg.h"
#include "pixora/pixels/PxPictEffectFormat.h"
#include "platform/files/File.h"
#include "platform/ui/MessageBox.h"
#include "utilora/PxFileNameSplit.h"

int CPxPictCoderRaw::m_nOpenWidth = 100;
int CPxPictCoderRaw::m_nOpenHeight = 100;
int CPxPictCoderRaw::m_nOpenChannelType = CPxPictCoderRaw::ChannelGray;
int CPxPictCoderRaw::m_nOpenArrangement = CPxPictCoderRaw::ArrangePlanar;
BOOL CPxPictCoderRaw::m_bOpenUpsideDown = FALSE;
int CPxPictCoderRaw::m_nOpenHeaderSize = 0;
int CPxPictCoderRaw::m_nSaveChannelType = CPxPictCoderRaw::ChannelGray;
int CPxPictCoderRaw::m_nSaveArrangement = CPxPictCoderRaw::ArrangePlanar;
BOOL CPxPictCoderRaw::m_bSaveUpsideDown = FALSE;

namespace {
// Any answer other than Yes counts as a refusal, on which ConvertForSaving throws before it
// converts anything.
bool AskYes(const char* question) { return AfxMessageBox(question, MB_YESNO) == IDYES; }
}  // namespace

CPxPictCoderRaw::CPxPictCoderRaw() = default;

CPxPictCoderRaw::~CPxPictCoderRaw() = default;

// ---------------------------------------------------------------------------
// Reading

void CPxPictCoderRaw::Decode() {
  CPxPictCoderRawOpenDlg dialog(CString("RAW オプション - ") + CPxFileNameSplit(m_fileName).GetFileName());
  if (dialog.DoModal() != IDOK) throw CString("RAW:画像を読み込みを中止しました。");

  // The dialog leaves its answers in the static settings, so they are read only after DoModal has
  // returned IDOK.
  const bool upsideDown = m_bOpenUpsideDown != FALSE;
  m_file->Seek(m_nOpenHeaderSize, CFile::begin);
  // Rows upside down or in planes: the rows are written in any order.
  CPxRowSink& rows = m_sink->InAnyOrder();
  switch (m_nOpenChannelType) {
    case ChannelGray:
      // Begin has to come before the reader, which takes its width and height from the sink.
      rows.Begin(m_nOpenWidth, m_nOpenHeight, 8, PictTypeGray);
      ReadGray(rows, upsideDown);
      return;
    case ChannelRgb:
    case ChannelBgr:
      rows.Begin(m_nOpenWidth, m_nOpenHeight, 24, PictTypeRgb);
      if (m_nOpenArrangement == ArrangeInterleaved) {
        ReadInterleaved(rows, m_nOpenChannelType == ChannelBgr, upsideDown);
      } else {
        ReadPlanar(rows, m_nOpenChannelType == ChannelBgr, upsideDown);
      }
      return;
    // CMY and CMYK end here, before the sink is begun.
    default:
      throw CString("RAW:対応していないカラーチャンネルのタイプです。");
  }
}

// A file shorter than described is not an error: reading stops where a read
// returns nothing and the rest of the picture stays as created.
void CPxPictCoderRaw::ReadGray(CPxRowSink& rows, bool upsideDown) {
  const int width = rows.GetSize().cx;
  const int height = rows.GetSize().cy;
  for (int y = 0; y < height; ++y) {
    // File rows follow each other without padding, width bytes each. Stored upside down with a
    // height of 3, file rows 0, 1, 2 go to picture rows 2, 1, 0. A short last row keeps the bytes
    // that arrived, and the next read ends the loop.
    if (m_file->Read(rows.Row(PictRow(y, height, upsideDown)), static_cast<UINT>(width)) == 0) return;
  }
}

void CPxPictCoderRaw::ReadInterleaved(CPxRowSink& rows, bool bgr, bool upsideDown) {
  const int width = rows.GetSize().cx;
  const int height = rows.GetSize().cy;
  for (int y = 0; y < height; ++y) {
    unsigned char* row = rows.Row(PictRow(y, height, upsideDown));
    const UINT got = m_file->Read(row, static_cast<UINT>(3 * width));
    if (got == 0) return;
    if (bgr) continue;  // the picture keeps blue, green, red
    // The bound keeps the swap within the bytes actually read: with got = 8, pixels at 0 and 3 are
    // swapped and the two trailing bytes stay as read.
    for (UINT i = 0; i + 2 < got; i += 3) std::swap(row[i], row[i + 2]);
  }
}

void CPxPictCoderRaw::ReadPlanar(CPxRowSink& rows, bool bgr, bool upsideDown) {
  const int width = rows.GetSize().cx;
  const int height = rows.GetSize().cy;
  std::vector<unsigned char> plane(static_cast<size_t>(width));
  // The file holds one whole colour plane after another, so every picture row is revisited once
  // per plane, filling one byte of each pixel.
  for (int p = 0; p < 3; ++p) {
    // Picture byte 0 is blue, 2 red; RGB files hold red first.
    const int channel = bgr ? p : 2 - p;
    for (int y = 0; y < height; ++y) {
      const UINT got = m_file->Read(plane.data(), static_cast<UINT>(width));
      if (got == 0) return;
      unsigned char* row = rows.Row(PictRow(y, height, upsideDown));
      // Stops at got, because the rest of the buffer still holds samples of an earlier row.
      for (UINT x = 0; x < got; ++x) row[3 * x + static_cast<UINT>(channel)] = plane[x];
    }
  }
}

// The information of a headerless file is unknown.
void CPxPictCoderRaw::DecodeInfo() {
  // Either target may be null when the caller did not ask for that value.
  if (m_bitCountTarget) *m_bitCountTarget = -1;
  if (m_sizeTarget) *m_sizeTarget = CSize(0, 0);
}

// ---------------------------------------------------------------------------
// Writing

void CPxPictCoderRaw::Encode() {
  CPxPictCoderRawSaveDlg dialog(CString("RAW 保存オプション - ") + CPxFileNameSplit(m_fileName).GetFileName());
  if (dialog.DoModal() != IDOK) throw CString("RAW:画像を保存を中止します。");

  const int channelType = m_nSaveChannelType;
  // Only gray and RGB can be written; refusing the rest before the
  // conversion question keeps the caller's picture as it was.
  if (channelType != ChannelGray && channelType != ChannelRgb) throw CString("RAW:対応していないカラーチャンネルです。");
  // Must run before the writers, which index the rows as one or three bytes per pixel without
  // checking the format.
  ConvertForSaving(channelType);

  const bool upsideDown = m_bSaveUpsideDown != FALSE;
  if (channelType == ChannelGray) {
    WriteGray(upsideDown);
  } else if (m_nSaveArrangement == ArrangeInterleaved) {
    WriteRgbInterleaved(upsideDown);
  } else {
    WriteRgbPlanar(upsideDown);
  }
}

void CPxPictCoderRaw::ConvertForSaving(int channelType) {
  CPxPictEffectFormat format;
  if (channelType == ChannelGray) {
    if (m_pict->GetPictType() == PictTypeGray) return;
    if (!AskYes("RAW:グレースケール画像に変換してもいいですか？")) throw CString("RAW:ファイルの保存を中止しました。");
    format.ToGray8(m_pict, 3);
    return;
  }
  // The type alone is not enough: the RGB writers step three bytes per pixel, so other depths must
  // be converted.
  if (m_pict->GetPictType() == PictTypeRgb && m_pict->GetBitCount() == 24) return;
  if (!AskYes("RAW:RGB画像はRGB24bppの画像しか保存できません。\n    RGB24bppの画像に変換してもいいですか？")) {
    throw CString("RAW:ファイルの保存を中止しました。");
  }
  format.ToRgb24(m_pict);
}

void CPxPictCoderRaw::WriteGray(bool upsideDown) {
  const int width = m_pict->GetSize().cx;
  const int height = m_pict->GetSize().cy;
  unsigned char** lines = m_pict->GetLineArray();
  for (int y = 0; y < height; ++y) m_file->Write(lines[PictRow(y, height, upsideDown)], static_cast<UINT>(width));
}

void CPxPictCoderRaw::WriteRgbInterleaved(bool upsideDown) {
  const int width = m_pict->GetSize().cx;
  const int height = m_pict->GetSize().cy;
  unsigned char** lines = m_pict->GetLineArray();
  // The reordered row is built in a separate buffer, leaving the picture's own bytes untouched.
  std::vector<unsigned char> out(3 * static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = lines[PictRow(y, height, upsideDown)];
    for (size_t i = 0; i < out.size(); i += 3) {
      out[i] = row[i + 2];
      out[i + 1] = row[i + 1];
      out[i + 2] = row[i];
    }
    m_file->Write(out.data(), static_cast<UINT>(out.size()));
  }
}

void CPxPictCoderRaw::WriteRgbPlanar(bool upsideDown) {
  const int width = m_pict->GetSize().cx;
  const int height = m_pict->GetSize().cy;
  unsigned char** lines = m_pict->GetLineArray();
  std::vector<unsigned char> plane(static_cast<size_t>(width));
  // For a 4 x 2 picture, red fills file bytes 0 to 7, green 8 to 15 and blue 16 to 23, the order
  // ReadPlanar expects for RGB.
  for (int channel = 2; channel >= 0; --channel) {  // red, green, blue
    for (int y = 0; y < height; ++y) {
      const unsigned char* row = lines[PictRow(y, height, upsideDown)];
      for (int x = 0; x < width; ++x) plane[static_cast<size_t>(x)] = row[3 * x + channel];
      m_file->Write(plane.data(), static_cast<UINT>(width));
    }
  }
}
