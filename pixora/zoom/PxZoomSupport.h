// Helpers shared by the resampling units of CPxPictEffectZoom: size
// arithmetic that cannot overflow, the refusals of bad ratios, the byte a
// channel value is stored as, and the overlap table of area averaging.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/Types.h"

class CPxPict;

namespace pxzoom {

// numerator * size / denominator (or any 64-bit size) as an int; a value
// beyond int is refused as a picture that cannot be held. Negative values
// pass: picture creation refuses them.
int CheckedSize(long long value);

// Refuses a zero numerator, then a zero denominator, with the ratio texts,
// and a negative value with the range text.
void CheckRatio(int numerator, int denominator);
// The same for a whole-number enlargement factor (a numerator) and a
// reduction divisor (a denominator).
void CheckFactor(int factor);
void CheckDivisor(int divisor);

// A destination that is not RGB 24 bits of the expected size.
[[noreturn]] void ThrowTargetSize();

// The low eight bits of the integer part (towards zero) of value: channel
// values outside 0..255 wrap around instead of being clamped.
inline BYTE LowByte(double value) { return static_cast<BYTE>(static_cast<std::int64_t>(value)); }

// The grid of area averaging along one axis: the source laid out as a run
// in which every pixel repeats n times, output pixel j the mean of run
// pixels j*m .. j*m + m - 1. Instead of building the run, each output
// keeps the consecutive source pixels it overlaps and the overlap counts,
// which add up to m. The table holds at most source length + target length
// entries.
struct CAreaAxis {
  std::vector<int> first;         // first source pixel of each output
  std::vector<int> count;         // how many source pixels it overlaps
  std::vector<std::uint32_t> weight;  // overlap counts, output after output

  void Build(int sourceLength, long long n, long long m, int targetLength);
  // The outputs that differ from the one before them (other sources or
  // weights), in order, and for each output the index of its own among
  // them. A target wider than its source has runs of outputs that each
  // lie inside one source pixel and so equal it: a row of them is made
  // once per distinct output and spread afterwards.
  void Distinct(CAreaAxis& distinct, std::vector<int>& indexOf) const;
};

// Area averaging fed the source rows one at a time, top to bottom, as blue,
// green, red bytes: the row pass makes each row's share of the target width
// as it comes, the column pass adds it into the sums of the target row it
// belongs to and stores that row once its last source row is in. The
// ratios are nx / mx along the rows and ny / my along the columns; dst has
// the size they give a source of size source, and is filled once Done.
//
// Fed bottom up (lastRowFirst), the rows come from the last to the first
// and the target is the same to the byte: the sums are of whole numbers,
// so the order in which each output takes its rows does not matter. The
// rows past the grid's end then come first and are passed over, and the
// reduction is Done only with the first row.
class CAreaReduction {
 public:
  CAreaReduction(CSize source, CPxPict& dst, long long nx, long long mx, long long ny, long long my,
                 bool lastRowFirst = false);
  CAreaReduction(const CAreaReduction&) = delete;
  CAreaReduction& operator=(const CAreaReduction&) = delete;
  ~CAreaReduction();

  // True once every target row is stored: later source rows are not needed.
  bool Done() const;
  // The next source row (the one below the last, or above it when fed
  // bottom up): source width pixels of three bytes.
  void Add(const BYTE* row);

  // The column pass for one accumulator type and divider.
  class CColumns {
   public:
    virtual ~CColumns() = default;
    virtual bool Done() const = 0;
    virtual void Add(const BYTE* row) = 0;
  };

 private:
  CAreaAxis m_rows;
  // The row pass's distinct outputs and where each output takes its value
  // (empty when every output is distinct).
  CAreaAxis m_distinctRows;
  std::vector<int> m_spread;
  CAreaAxis m_columns;
  std::unique_ptr<CColumns> m_pass;
};

// Division by a fixed divisor d of values up to a known limit without a
// division instruction: q = (value * multiplier) >> shift is exact for
// every value up to the limit. Found is false when no such pair keeps the
// product within 64 bits; then divide plainly. The shift is the smallest
// that works from smallestShift on (a divisor of 1 gives 1 and 0).
struct CExactDivision {
  bool found = false;
  std::uint64_t multiplier = 1;
  int shift = 0;

  CExactDivision(std::uint64_t divisor, std::uint64_t largestValue, int smallestShift = 1);
};

// The kernel enlargements: every source pixel is spread over its
// neighbourhood on the grid enlarged n times, with the one-dimensional
// weights kernel((k - centre) / n) for k = 0 .. length - 1 and their
// products in two dimensions. Destination pixel X sits at grid position
// X * d; only contributions landing on such a position are kept (d = 1 for
// the whole-number enlargements). Each addition truncates and is stored as
// the destination byte, in the order source row, source column, kernel
// row, kernel column.
void Spread(const CPxPict& src, CPxPict& dst, long long n, long long d, double (*kernel)(double), long long length,
            long long centre);

}  // namespace pxzoom
