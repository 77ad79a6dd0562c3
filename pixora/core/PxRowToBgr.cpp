/*
 * Turns one row of picture data into blue, green, red byte triples. The constructor takes the
 * width, bit count, palette and masks from a layout picture once, and Read then chooses the way by
 * bit count: palette lookup for 1, 4 and 8, mask extraction for 16 and 32, a plain copy for 24.
 * The palette stays a pointer into the layout picture, while the masks are a copy.
 */
#include "pixora/core/PxRowToBgr.h"

#include <cstring>

BmpBitMask pxpict::MasksOf(const CPxPict& pict) {
  if (pict.GetBitMask() != nullptr) return *pict.GetBitMask();
  const DWORD* standard = pict.GetBitCount() == 16 ? StdRGB555Mask : StdRGB888Mask;
  BmpBitMask masks{};
  CPxPict::MakeChannelMask(standard[0], masks.Red);
  CPxPict::MakeChannelMask(standard[1], masks.Green);
  CPxPict::MakeChannelMask(standard[2], masks.Blue);
  return masks;
}

namespace {

// A channel of a 16- or 32-bit pixel as an 8-bit value, truncating.
inline BYTE ReadChannel(DWORD pixel, const BmpChannelMask& channel) {
  // A channel without bits reads as 0, and the division below never sees a zero divisor.
  if (channel.Max == 0) return 0;
  // Held in 64 bits so that value * 255 cannot overflow for a wide channel. With Max 31, a value
  // of 16 gives 16 * 255 / 31 = 131.
  const unsigned long long value = (pixel >> channel.Shift) & channel.Norm;
  return static_cast<BYTE>(value * 255 / channel.Max);
}

}  // namespace

CPxRowToBgr::CPxRowToBgr(const CPxPict& layout)
    : m_bitCount(layout.GetBitCount()), m_width(layout.GetSize().cx), m_palette(layout.GetRgbquad()) {
  if (m_bitCount == 16 || m_bitCount == 32) m_masks = pxpict::MasksOf(layout);
}

void CPxRowToBgr::Read(const BYTE* row, BYTE* bgr) const {
  switch (m_bitCount) {
    case 1:
    case 4:
    case 8:
      ReadIndexed(row, bgr);
      return;
    case 16:
      for (int x = 0; x < m_width; ++x, bgr += 3) {
        const DWORD p = static_cast<DWORD>(row[2 * x]) | (static_cast<DWORD>(row[2 * x + 1]) << 8);
        StoreDirect(p, bgr);
      }
      return;
    case 24:
      std::memcpy(bgr, row, static_cast<size_t>(m_width) * 3);
      return;
    case 32:
      for (int x = 0; x < m_width; ++x, bgr += 3) {
        const BYTE* q = row + 4 * x;
        const DWORD p = static_cast<DWORD>(q[0]) | (static_cast<DWORD>(q[1]) << 8) |
                        (static_cast<DWORD>(q[2]) << 16) | (static_cast<DWORD>(q[3]) << 24);
        StoreDirect(p, bgr);
      }
      return;
    default:
      return;
  }
}

void CPxRowToBgr::ReadIndexed(const BYTE* row, BYTE* bgr) const {
  for (int x = 0; x < m_width; ++x, bgr += 3) {
    const RGBQUAD& entry = m_palette[pxpict::IndexAt(row, x, m_bitCount)];
    bgr[0] = entry.rgbBlue;
    bgr[1] = entry.rgbGreen;
    bgr[2] = entry.rgbRed;
  }
}

void CPxRowToBgr::StoreDirect(DWORD p, BYTE* bgr) const {
  bgr[0] = ReadChannel(p, m_masks.Blue);
  bgr[1] = ReadChannel(p, m_masks.Green);
  bgr[2] = ReadChannel(p, m_masks.Red);
}
