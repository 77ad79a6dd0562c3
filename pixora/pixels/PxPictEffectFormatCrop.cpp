// Cutting a rectangle out of a picture. Unlike the conversions, cropping
// shows its refusals itself and returns no picture.
#include <algorithm>
#include <cstring>
#include <memory>

#include "pixora/pixels/PxPictEffectFormat.h"
#include "platform/ui/MessageBox.h"

CRect CPxPictEffectFormat::GetCrossRect(CSize& size, CRect& rect) {
  // Compared rather than subtracted, so that far-off coordinates cannot
  // overflow.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return CRect();
  const CRect cross(std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, size.cx),
                    std::min(rect.bottom, size.cy));
  if (cross.right <= cross.left || cross.bottom <= cross.top) return CRect();
  return cross;
}

CPxPict* CPxPictEffectFormat::CopyRect(CPxPict* src, CRect& rect) {
  InPictCheck(src);
  rect.NormalizeRect();
  CSize size(m_width, m_height);
  const CRect cross = GetCrossRect(size, rect);
  if (cross.IsRectEmpty()) {
    AfxMessageBox("切り出し範囲が画像に適していません。", MB_OK);
    return nullptr;
  }
  if (m_bitCount != 8 && m_bitCount != 24) {
    AfxMessageBox("この種類の画像の切り出しは対応していません。", MB_OK);
    return nullptr;
  }

  auto result = std::make_unique<CPxPict>();
  if (m_bitCount == 8) {
    // A grey source keeps its ramp as the palette of a palette picture.
    result->Create(cross.Width(), cross.Height(), 8, PictTypeIndex, src->GetRgbquad(), nullptr, PixelsToBeWritten);
  } else {
    result->Create(cross.Width(), cross.Height(), 24, static_cast<EPictType>(m_type), nullptr, nullptr,
                   PixelsToBeWritten);
  }
  const size_t bytesPerPixel = static_cast<size_t>(m_bitCount / 8);
  const size_t rowBytes = static_cast<size_t>(cross.Width()) * bytesPerPixel;
  BYTE** srcLines = src->GetLineArray();
  BYTE** dstLines = result->GetLineArray();
  for (int y = cross.top; y < cross.bottom; ++y) {
    std::memcpy(dstLines[y - cross.top], srcLines[y] + static_cast<size_t>(cross.left) * bytesPerPixel, rowBytes);
  }
  return result.release();
}
