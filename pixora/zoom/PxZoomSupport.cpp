/*
 * Turns a resampling ratio into whole-number overlap tables and a multiply-and-shift divisor, and
 * throws a CString for sizes and ratios that cannot be used. Build lays out one axis, and Distinct
 * then condenses that finished table, so it must run second. The division search stands apart and
 * reports failure through found instead of throwing.
 */
#include "pixora/zoom/PxZoomSupport.h"

#include <algorithm>
#include <climits>
#include <cstddef>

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

// Walks source and outputs together, carrying the unused part of a source pixel into the next
// output. With 3 pixels, n = 2, m = 3 and 2 outputs, the weights are 2, 1 from pixel 0 and 1, 2
// from pixel 1.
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
    // If the source runs out first, the output keeps fewer weights, adding up to less than m.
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

void CAreaAxis::Distinct(CAreaAxis& distinct, std::vector<int>& indexOf) const {
  distinct.first.clear();
  distinct.count.clear();
  distinct.weight.clear();
  indexOf.assign(first.size(), 0);
  size_t weights = 0;      // where this output's weights start
  size_t lastWeights = 0;  // where those of the last distinct output start
  for (size_t j = 0; j < first.size(); ++j) {
    const int n = count[j];
    // Since first never decreases, equal outputs are neighbours and the last distinct one is
    // enough to compare with. The count must match before std::equal may read n stored weights.
    const bool same = !distinct.first.empty() && distinct.first.back() == first[j] && distinct.count.back() == n &&
                      std::equal(weight.begin() + static_cast<std::ptrdiff_t>(weights),
                                 weight.begin() + static_cast<std::ptrdiff_t>(weights) + n,
                                 distinct.weight.begin() + static_cast<std::ptrdiff_t>(lastWeights));
    if (!same) {
      lastWeights = distinct.weight.size();
      distinct.first.push_back(first[j]);
      distinct.count.push_back(n);
      distinct.weight.insert(distinct.weight.end(), weight.begin() + static_cast<std::ptrdiff_t>(weights),
                             weight.begin() + static_cast<std::ptrdiff_t>(weights) + n);
    }
    indexOf[j] = static_cast<int>(distinct.first.size()) - 1;
    weights += static_cast<size_t>(n);
  }
}

// For divisor 3 and values up to 255, shift 8 fails (255 * 2 >= 256) and shift 9 gives multiplier
// 171: 255 * 171 >> 9 = 85.
CExactDivision::CExactDivision(std::uint64_t divisor, std::uint64_t largestValue, int smallestShift) {
  if (divisor <= 1) {
    found = true;  // multiplier 1, shift 0
    return;
  }
  // With M = ceil(2^s / d) and e = M * d - 2^s, floor(a * M / 2^s) equals
  // floor(a / d) whenever a * e < 2^s. The smallest such s keeps M small.
  using u128 = unsigned __int128;
  for (int s = smallestShift < 1 ? 1 : smallestShift; s < 64; ++s) {
    const u128 power = static_cast<u128>(1) << s;
    const u128 m = (power + divisor - 1) / divisor;
    const u128 excess = m * divisor - power;
    if (static_cast<u128>(largestValue) * excess >= power) continue;
    // A larger shift never gives a smaller multiplier, so searching on could not help.
    if (static_cast<u128>(largestValue) * m > UINT64_MAX) return;
    found = true;
    multiplier = static_cast<std::uint64_t>(m);
    shift = s;
    return;
  }
}

}  // namespace pxzoom
