/*
 * Raises size and ratio errors as CString exceptions, lays out the overlap table for one axis of
 * area averaging, and searches for a multiply-and-shift pair that stands in for a division. The
 * functions share no state. Build refills its three vectors together, and weight is read in output
 * order, count entries for each output.
 */
#include "pixora/zoom/PxZoomSupport.h"

#include <climits>

#include "platform/base/CString.h"

namespace pxzoom {

int CheckedSize(long long value) {
  if (value > INT_MAX || value < INT_MIN) throw CString("画像のメモリを確保できませんでした。");
  return static_cast<int>(value);
}

void CheckRatio(int numerator, int denominator) {
  if (numerator == 0) throw CString("拡大縮小で分子が０です。");
  if (denominator == 0) throw CString("拡大縮小で分母が０です。");
  if (numerator < 0 || denominator < 0) throw CString("Effect:引数の値が範囲を超えています。");
}

void CheckFactor(int factor) { CheckRatio(factor, 1); }

void CheckDivisor(int divisor) { CheckRatio(1, divisor); }

void ThrowTargetSize() { throw CString("Effect:出力画像の大きさが倍率と合いません。"); }

// Deals the run out to the outputs, carrying the unused part of a source pixel over in left. With
// 3 source pixels, n = 2, m = 3 and 2 outputs, first is 0, 1, count is 2, 2 and weight is 2, 1, 1,
// 2.
void CAreaAxis::Build(int sourceLength, long long n, long long m, int targetLength) {
  first.assign(static_cast<size_t>(targetLength), 0);
  count.assign(static_cast<size_t>(targetLength), 0);
  weight.clear();
  weight.reserve(static_cast<size_t>(sourceLength) + static_cast<size_t>(targetLength));
  int source = 0;
  long long left = n;  // run pixels of the current source pixel not yet used
  for (int j = 0; j < targetLength; ++j) {
    first[static_cast<size_t>(j)] = source;
    long long need = m;
    int overlapped = 0;
    while (need > 0 && source < sourceLength) {
      const long long take = left < need ? left : need;
      weight.push_back(static_cast<std::uint32_t>(take));
      ++overlapped;
      need -= take;
      left -= take;
      if (left == 0) {
        ++source;
        left = n;
      }
    }
    count[static_cast<size_t>(j)] = overlapped;
  }
}

CExactDivision::CExactDivision(std::uint64_t divisor, std::uint64_t largestValue, int smallestShift) {
  if (divisor <= 1) {
    found = true;  // multiplier 1, shift 0
    return;
  }
  // With M = ceil(2^s / d) and e = M * d - 2^s, floor(a * M / 2^s) equals
  // floor(a / d) whenever a * e < 2^s. The smallest such s keeps M small.
  using u128 = unsigned __int128;
  // For d = 3 and values up to 255 the first fit is s = 9, M = 171, e = 1: 255 * 171 >> 9 is 85.
  for (int s = smallestShift < 1 ? 1 : smallestShift; s < 64; ++s) {
    const u128 power = static_cast<u128>(1) << s;
    const u128 m = (power + divisor - 1) / divisor;
    const u128 excess = m * divisor - power;
    if (static_cast<u128>(largestValue) * excess >= power) continue;
    // M does not shrink as s grows, so no later shift could fit either.
    if (static_cast<u128>(largestValue) * m > UINT64_MAX) return;
    found = true;
    multiplier = static_cast<std::uint64_t>(m);
    shift = s;
    return;
  }
}

}  // namespace pxzoom
