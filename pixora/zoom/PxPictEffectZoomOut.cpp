// Area averaging (method 16). The definition lays every row out as a run
// in which each source pixel repeats n times and averages groups of m run
// pixels; here each output pixel instead adds the source pixels it
// overlaps, weighted by the overlap count, so a row costs source width +
// target width steps whatever the ratio. Rows first, then columns, each
// pass truncating as the definition does.
//
// The row pass is made one row at a time as the column pass needs it, so
// the intermediate picture of the definition never exists: one row of it
// and one row of column sums are all the memory taken.
//
// The loops have vector forms (SSE2, and SSSE3 and AVX2 chosen when the
// program runs) for the sums and divisions of the common ratios. Every sum
// is a whole number and every division exact, so each form gives the plain
// loop's bytes; the tests hold them to the run-buffer definition.
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#include <tmmintrin.h>
// The row passes below have forms for processors with SSSE3 and AVX2,
// chosen when the program runs.
#define PX_ZOOM_SSSE3 1
#endif

#include "pixora/zoom/PxPictEffectZoom.h"
#include "pixora/zoom/PxZoomSupport.h"

using pxzoom::CAreaAxis;

namespace {

// The ways of dividing the sums by m; each is copied into the loops so
// that its numbers stay in registers. CDivide16 serves sums below 2^16
// with a multiplier below 2^16 and a shift of at least 16, so that vector
// code can take the high half of a 16-bit product and shift the rest.
struct CDivide16 {
  std::uint32_t multiplier;
  int shift;
  std::uint32_t operator()(std::uint32_t value) const { return (value * multiplier) >> shift; }
};
struct CDivide32 {
  std::uint32_t multiplier;
  int shift;
  std::uint32_t operator()(std::uint32_t value) const { return (value * multiplier) >> shift; }
};
struct CDivide64 {
  std::uint64_t multiplier;
  int shift;
  std::uint64_t operator()(std::uint64_t value) const { return (value * multiplier) >> shift; }
};
struct CDividePlain {
  std::uint64_t divisor;
  std::uint64_t operator()(std::uint64_t value) const { return value / divisor; }
};

// True when the divider's multiplier is below 2^32, so that DivideLanes
// can divide 32-bit values by it.
template <typename Divide>
constexpr bool kMultiplies = std::is_same_v<Divide, CDivide32> || std::is_same_v<Divide, CDivide64>;
template <typename Divide>
bool DividesLanes(const Divide& divide) {
  if constexpr (kMultiplies<Divide>) {
    return divide.multiplier <= UINT32_MAX;
  }
  return false;
}

#if defined(__SSE2__)
// The divider's (value * multiplier) >> shift in each 32-bit lane of values
// whose quotients are below 2^32: the products are made in 64 bits, two
// lanes at a time.
template <typename Divide>
__m128i DivideLanes(__m128i values, const Divide& divide) {
  const __m128i multiplier = _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(divide.multiplier)));
  const __m128i shift = _mm_cvtsi32_si128(divide.shift);
  const __m128i even = _mm_srl_epi64(_mm_mul_epu32(values, multiplier), shift);
  const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(values, 32), multiplier), shift);
  return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
}
#endif

// Calls f with the accumulator type and divider for sums of up to 255 * m:
// 16-bit sums when they and the multiplier fit, else 32-bit arithmetic when
// the sums and their products with the multiplier fit, else 64 bits, else
// plain division.
template <typename F>
void WithDivider(long long m, F&& f) {
  const std::uint64_t largest = 255ull * static_cast<std::uint64_t>(m);
  if (m > 1 && largest <= 0xFFFF) {
    const pxzoom::CExactDivision division(static_cast<std::uint64_t>(m), largest, 16);
    if (division.found && division.multiplier <= 0xFFFF) {
      f(std::uint16_t{}, CDivide16{static_cast<std::uint32_t>(division.multiplier), division.shift});
      return;
    }
  }
  const pxzoom::CExactDivision division(static_cast<std::uint64_t>(m), largest);
  if (!division.found) {
    f(std::uint64_t{}, CDividePlain{static_cast<std::uint64_t>(m)});
  } else if (static_cast<unsigned __int128>(largest) * division.multiplier <= UINT32_MAX) {
    f(std::uint32_t{}, CDivide32{static_cast<std::uint32_t>(division.multiplier), division.shift});
  } else {
    f(std::uint64_t{}, CDivide64{division.multiplier, division.shift});
  }
}

// One row of the row pass when every output covers exactly m whole source
// pixels (the reduced ratio 1 / m): plain sums. M is m when known while
// compiling (the loop is then unrolled), else 0.
template <typename Acc, int M, typename Divide>
void WholeRow(const BYTE* p, BYTE* d, int width, int m, Divide divide) {
  const int group = M > 0 ? M : m;
  for (int j = 0; j < width; ++j, d += 3, p += 3 * group) {
    Acc blue = 0, green = 0, red = 0;
    for (int k = 0; k < group; ++k) {
      blue += p[3 * k];
      green += p[3 * k + 1];
      red += p[3 * k + 2];
    }
    d[0] = static_cast<BYTE>(divide(blue));
    d[1] = static_cast<BYTE>(divide(green));
    d[2] = static_cast<BYTE>(divide(red));
  }
}

#if defined(PX_ZOOM_SSSE3)
// The same for m from 2 to 5, four outputs at a time, where one output's
// pixels fit in one 16-byte load: shuffles gather each channel's bytes into
// one half of a register, psadbw sums each half, and the sums are divided
// as 16-bit numbers and stored in one go (twelve bytes and four spare ones,
// which the next block or the plain loop overwrites; the row has room for
// them). Outputs whose load would pass the end of the row take the plain
// loop.
template <typename Acc>
__attribute__((target("ssse3"))) void WholeRowBlocks(const BYTE* p, BYTE* d, int width, int m, CDivide16 divide) {
  alignas(16) signed char blueGreen[16];
  alignas(16) signed char redLow[16];
  alignas(16) signed char redHigh[16];
  for (int i = 0; i < 16; ++i) blueGreen[i] = redLow[i] = redHigh[i] = -128;  // a zero byte
  for (int k = 0; k < m; ++k) {
    blueGreen[k] = static_cast<signed char>(3 * k);
    blueGreen[8 + k] = static_cast<signed char>(3 * k + 1);
    redLow[k] = redHigh[8 + k] = static_cast<signed char>(3 * k + 2);
  }
  const __m128i blueGreenOrder = _mm_load_si128(reinterpret_cast<const __m128i*>(blueGreen));
  const __m128i redLowOrder = _mm_load_si128(reinterpret_cast<const __m128i*>(redLow));
  const __m128i redHighOrder = _mm_load_si128(reinterpret_cast<const __m128i*>(redHigh));
  // Bytes B0 G0 B1 G1 B2 G2 B3 G3 R0 R1 R2 R3 back to pixel order.
  const __m128i pixelOrder = _mm_setr_epi8(0, 1, 8, 2, 3, 9, 4, 5, 10, 6, 7, 11, 12, 13, 14, 15);
  const __m128i multiplier = _mm_set1_epi16(static_cast<short>(divide.multiplier));
  const __m128i shift = _mm_cvtsi32_si128(divide.shift - 16);
  const __m128i zero = _mm_setzero_si128();
  const int block = 3 * m;
  // Output j loads bytes block * j .. block * j + 15 of a row of block *
  // width bytes: the last 15 / block + 1 outputs would pass its end.
  const int loaded = width - 15 / block;
  auto load = [&](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i * block)); };
  // Dwords 0 and 2 (the sums of the two halves) to the low half.
  auto low = [](__m128i sums) { return _mm_shuffle_epi32(sums, 0x08); };
  int j = 0;
  for (; j + 4 <= loaded; j += 4, p += 4 * block, d += 12) {
    const __m128i v0 = load(0), v1 = load(1), v2 = load(2), v3 = load(3);
    const __m128i bg0 = _mm_sad_epu8(_mm_shuffle_epi8(v0, blueGreenOrder), zero);
    const __m128i bg1 = _mm_sad_epu8(_mm_shuffle_epi8(v1, blueGreenOrder), zero);
    const __m128i bg2 = _mm_sad_epu8(_mm_shuffle_epi8(v2, blueGreenOrder), zero);
    const __m128i bg3 = _mm_sad_epu8(_mm_shuffle_epi8(v3, blueGreenOrder), zero);
    const __m128i r01 =
        _mm_sad_epu8(_mm_or_si128(_mm_shuffle_epi8(v0, redLowOrder), _mm_shuffle_epi8(v1, redHighOrder)), zero);
    const __m128i r23 =
        _mm_sad_epu8(_mm_or_si128(_mm_shuffle_epi8(v2, redLowOrder), _mm_shuffle_epi8(v3, redHighOrder)), zero);
    // The sums are below 2^16: packing keeps them whole.
    __m128i blueGreenSums = _mm_packs_epi32(_mm_unpacklo_epi64(low(bg0), low(bg1)), _mm_unpacklo_epi64(low(bg2), low(bg3)));
    __m128i redSums = _mm_unpacklo_epi64(low(r01), low(r23));
    redSums = _mm_packs_epi32(redSums, redSums);
    blueGreenSums = _mm_srl_epi16(_mm_mulhi_epu16(blueGreenSums, multiplier), shift);
    redSums = _mm_srl_epi16(_mm_mulhi_epu16(redSums, multiplier), shift);
    const __m128i means = _mm_shuffle_epi8(_mm_packus_epi16(blueGreenSums, redSums), pixelOrder);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), means);
  }
  if (j < width) WholeRow<Acc, 0>(p, d, width - j, m, divide);
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

// Outputs from..width - 1 of the row pass at any ratio, each the weighted
// sum of the source pixels it overlaps; w points at output from's weights.
template <typename Acc, typename Divide>
void WeightedRow(const BYTE* s, BYTE* d, const CAreaAxis& axis, int from, const std::uint32_t* w, Divide divide) {
  const int width = static_cast<int>(axis.first.size());
  const int* first = axis.first.data();
  const int* count = axis.count.data();
  d += 3 * static_cast<size_t>(from);
  for (int j = from; j < width; ++j, d += 3) {
    const BYTE* p = s + 3 * static_cast<size_t>(first[j]);
    const int n = count[j];
    Acc blue = 0, green = 0, red = 0;
    for (int k = 0; k < n; ++k, p += 3) {
      const Acc weight = w[k];
      blue += weight * p[0];
      green += weight * p[1];
      red += weight * p[2];
    }
    w += n;
    d[0] = static_cast<BYTE>(divide(blue));
    d[1] = static_cast<BYTE>(divide(green));
    d[2] = static_cast<BYTE>(divide(red));
  }
}

#if defined(PX_ZOOM_SSSE3)
// The weighted row pass four outputs at a time, for ratios at which no
// output overlaps more than four source pixels (every reduction to a
// quarter or more): each output loads the sixteen bytes from its first
// pixel, shuffles its blue and green bytes into one register of 16-bit
// values and its red ones beside the next output's, and pmaddwd multiplies
// them by its weights, padded with zeros, and adds them in pairs. The sums
// are whole numbers, so they are those of the plain loop to the bit.
//
// The table is made once per axis: eight 16-bit weights per output (its
// four twice), for the outputs whose loads stay inside the source row,
// rounded down to a multiple of four; the rest take the plain loop.
struct CWeightBlocks {
  std::vector<std::int16_t> weights;
  int outputs = 0;                   // outputs taken four at a time
  const std::uint32_t* rest = nullptr;  // the weights of the first output after them

  // False where the ratio or the weights do not suit the blocks.
  bool Build(const CAreaAxis& axis, int sourceWidth, long long m) {
    const int width = static_cast<int>(axis.first.size());
    if (255ll * m > INT32_MAX) return false;
    int loaded = 0;
    for (int j = 0; j < width; ++j) {
      if (axis.count[static_cast<size_t>(j)] > 4) return false;
      if (3ll * axis.first[static_cast<size_t>(j)] + 16 <= 3ll * sourceWidth) loaded = j + 1;
    }
    for (const std::uint32_t w : axis.weight) {
      if (w > INT16_MAX) return false;
    }
    outputs = loaded / 4 * 4;
    weights.assign(8 * static_cast<size_t>(outputs), 0);
    const std::uint32_t* w = axis.weight.data();
    for (int j = 0; j < outputs; ++j) {
      const int n = axis.count[static_cast<size_t>(j)];
      for (int k = 0; k < n; ++k) {
        weights[8 * static_cast<size_t>(j) + k] = weights[8 * static_cast<size_t>(j) + 4 + k] =
            static_cast<std::int16_t>(w[k]);
      }
      w += n;
    }
    rest = w;
    return true;
  }
};

// Outputs from (a multiple of four) on.
template <typename Acc, typename Divide>
__attribute__((target("ssse3"))) void WeightedRowBlocks(const BYTE* s, BYTE* d, const CAreaAxis& axis,
                                                        const CWeightBlocks& blocks, Divide divide, int from = 0) {
  // Pixel bytes 0..11 (pixels 0..3) as 16-bit values: blue, then green.
  const __m128i blueGreenOrder = _mm_setr_epi8(0, -128, 3, -128, 6, -128, 9, -128, 1, -128, 4, -128, 7, -128, 10, -128);
  const __m128i redLowOrder =
      _mm_setr_epi8(2, -128, 5, -128, 8, -128, 11, -128, -128, -128, -128, -128, -128, -128, -128, -128);
  const __m128i redHighOrder =
      _mm_setr_epi8(-128, -128, -128, -128, -128, -128, -128, -128, 2, -128, 5, -128, 8, -128, 11, -128);
  // Bytes B0 G0 B1 G1 B2 G2 B3 G3 R0 R1 R2 R3 back to pixel order.
  const __m128i pixelOrder = _mm_setr_epi8(0, 1, 8, 2, 3, 9, 4, 5, 10, 6, 7, 11, 12, 13, 14, 15);
  const int* first = axis.first.data();
  const __m128i* weights = reinterpret_cast<const __m128i*>(blocks.weights.data());
  const bool lanes = DividesLanes(divide);
  BYTE* out = d + 3 * static_cast<size_t>(from);
  for (int j = from; j < blocks.outputs; j += 4, out += 12) {
    auto load = [&](int i) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * static_cast<size_t>(first[j + i])));
    };
    const __m128i v0 = load(0), v1 = load(1), v2 = load(2), v3 = load(3);
    const __m128i w0 = _mm_loadu_si128(weights + j), w1 = _mm_loadu_si128(weights + j + 1);
    const __m128i w2 = _mm_loadu_si128(weights + j + 2), w3 = _mm_loadu_si128(weights + j + 3);
    // [blue, green] sums of outputs 0 and 1, then 2 and 3.
    const __m128i blueGreen01 = _mm_hadd_epi32(_mm_madd_epi16(_mm_shuffle_epi8(v0, blueGreenOrder), w0),
                                               _mm_madd_epi16(_mm_shuffle_epi8(v1, blueGreenOrder), w1));
    const __m128i blueGreen23 = _mm_hadd_epi32(_mm_madd_epi16(_mm_shuffle_epi8(v2, blueGreenOrder), w2),
                                               _mm_madd_epi16(_mm_shuffle_epi8(v3, blueGreenOrder), w3));
    const __m128i red01 = _mm_madd_epi16(_mm_or_si128(_mm_shuffle_epi8(v0, redLowOrder), _mm_shuffle_epi8(v1, redHighOrder)),
                                         _mm_unpacklo_epi64(w0, w1));
    const __m128i red23 = _mm_madd_epi16(_mm_or_si128(_mm_shuffle_epi8(v2, redLowOrder), _mm_shuffle_epi8(v3, redHighOrder)),
                                         _mm_unpacklo_epi64(w2, w3));
    const __m128i red = _mm_hadd_epi32(red01, red23);
    if constexpr (std::is_same_v<Divide, CDivide16>) {
      // The sums are below 2^16: moved down by 2^15 they pack whole into
      // signed 16 bits, and flipping the top bit moves them back.
      const __m128i half = _mm_set1_epi32(0x8000);
      const __m128i top = _mm_set1_epi16(static_cast<short>(0x8000));
      const __m128i multiplier = _mm_set1_epi16(static_cast<short>(divide.multiplier));
      const __m128i shift = _mm_cvtsi32_si128(divide.shift - 16);
      __m128i blueGreenSums = _mm_xor_si128(
          _mm_packs_epi32(_mm_sub_epi32(blueGreen01, half), _mm_sub_epi32(blueGreen23, half)), top);
      const __m128i redLow = _mm_sub_epi32(red, half);
      __m128i redSums = _mm_xor_si128(_mm_packs_epi32(redLow, redLow), top);
      blueGreenSums = _mm_srl_epi16(_mm_mulhi_epu16(blueGreenSums, multiplier), shift);
      redSums = _mm_srl_epi16(_mm_mulhi_epu16(redSums, multiplier), shift);
      const __m128i means = _mm_shuffle_epi8(_mm_packus_epi16(blueGreenSums, redSums), pixelOrder);
      // Twelve bytes and four spare ones, which the next block or the
      // plain loop overwrites; the row has room for them.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), means);
    } else {
      if constexpr (kMultiplies<Divide>) {
        if (lanes) {
          // The means are below 256: packing keeps them whole.
          const __m128i blueGreenMeans =
              _mm_packs_epi32(DivideLanes(blueGreen01, divide), DivideLanes(blueGreen23, divide));
          const __m128i redMeans = DivideLanes(red, divide);
          const __m128i means =
              _mm_shuffle_epi8(_mm_packus_epi16(blueGreenMeans, _mm_packs_epi32(redMeans, redMeans)), pixelOrder);
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out), means);
          continue;
        }
      }
      alignas(16) std::uint32_t sums[12];
      _mm_store_si128(reinterpret_cast<__m128i*>(sums), blueGreen01);
      _mm_store_si128(reinterpret_cast<__m128i*>(sums + 4), blueGreen23);
      _mm_store_si128(reinterpret_cast<__m128i*>(sums + 8), red);
      for (int i = 0; i < 4; ++i) {
        out[3 * i] = static_cast<BYTE>(divide(static_cast<Acc>(sums[2 * i])));
        out[3 * i + 1] = static_cast<BYTE>(divide(static_cast<Acc>(sums[2 * i + 1])));
        out[3 * i + 2] = static_cast<BYTE>(divide(static_cast<Acc>(sums[8 + i])));
      }
    }
  }
  WeightedRow<Acc>(s, d, axis, blocks.outputs, blocks.rest, divide);
}
#endif

#if defined(PX_ZOOM_SSSE3)
// The lambdas of a function compiled for AVX2 are not, so its helpers are
// functions of their own.
__attribute__((target("avx2"))) inline __m256i BothLanes(__m128i lane) { return _mm256_broadcastsi128_si256(lane); }
__attribute__((target("avx2"))) inline __m256i LoadLanes(const void* low, const void* high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(low))),
                                 _mm_loadu_si128(static_cast<const __m128i*>(high)), 1);
}
// DivideLanes for eight values.
__attribute__((target("avx2"))) inline __m256i DivideLanes8(__m256i values, std::uint32_t multiplier, int shift) {
  const __m256i times = _mm256_set1_epi32(static_cast<int>(multiplier));
  const __m128i by = _mm_cvtsi32_si128(shift);
  const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(values, times), by);
  const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(values, 32), times), by);
  return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}

// WeightedRowBlocks eight outputs at a time with AVX2: each 128-bit lane
// does what the SSSE3 form does for four outputs, the low lane outputs j ..
// j + 3 and the high lane j + 4 .. j + 7; the last four, if any, are left
// to the SSSE3 form. The division is one of the vector ones (CDivide16, or
// DividesLanes).
template <typename Acc, typename Divide>
__attribute__((target("avx2"))) void WeightedRowBlocks8(const BYTE* s, BYTE* d, const CAreaAxis& axis,
                                                        const CWeightBlocks& blocks, Divide divide) {
  constexpr bool kSixteen = std::is_same_v<Divide, CDivide16>;
  const __m256i blueGreenOrder =
      BothLanes(_mm_setr_epi8(0, -128, 3, -128, 6, -128, 9, -128, 1, -128, 4, -128, 7, -128, 10, -128));
  const __m256i redLowOrder =
      BothLanes(_mm_setr_epi8(2, -128, 5, -128, 8, -128, 11, -128, -128, -128, -128, -128, -128, -128, -128, -128));
  const __m256i redHighOrder =
      BothLanes(_mm_setr_epi8(-128, -128, -128, -128, -128, -128, -128, -128, 2, -128, 5, -128, 8, -128, 11, -128));
  const __m256i pixelOrder = BothLanes(_mm_setr_epi8(0, 1, 8, 2, 3, 9, 4, 5, 10, 6, 7, 11, 12, 13, 14, 15));
  const int* first = axis.first.data();
  const __m128i* weights = reinterpret_cast<const __m128i*>(blocks.weights.data());
  const int outputs = blocks.outputs / 8 * 8;
  BYTE* out = d;
  for (int j = 0; j < outputs; j += 8, out += 24) {
    const BYTE* p = s;
    const int* f = first + j;
    const __m256i v0 = LoadLanes(p + 3 * static_cast<size_t>(f[0]), p + 3 * static_cast<size_t>(f[4]));
    const __m256i v1 = LoadLanes(p + 3 * static_cast<size_t>(f[1]), p + 3 * static_cast<size_t>(f[5]));
    const __m256i v2 = LoadLanes(p + 3 * static_cast<size_t>(f[2]), p + 3 * static_cast<size_t>(f[6]));
    const __m256i v3 = LoadLanes(p + 3 * static_cast<size_t>(f[3]), p + 3 * static_cast<size_t>(f[7]));
    const __m128i* w = weights + j;
    const __m256i w0 = LoadLanes(w, w + 4), w1 = LoadLanes(w + 1, w + 5);
    const __m256i w2 = LoadLanes(w + 2, w + 6), w3 = LoadLanes(w + 3, w + 7);
    const __m256i blueGreen01 = _mm256_hadd_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(v0, blueGreenOrder), w0),
                                                  _mm256_madd_epi16(_mm256_shuffle_epi8(v1, blueGreenOrder), w1));
    const __m256i blueGreen23 = _mm256_hadd_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(v2, blueGreenOrder), w2),
                                                  _mm256_madd_epi16(_mm256_shuffle_epi8(v3, blueGreenOrder), w3));
    const __m256i red01 =
        _mm256_madd_epi16(_mm256_or_si256(_mm256_shuffle_epi8(v0, redLowOrder), _mm256_shuffle_epi8(v1, redHighOrder)),
                          _mm256_unpacklo_epi64(w0, w1));
    const __m256i red23 =
        _mm256_madd_epi16(_mm256_or_si256(_mm256_shuffle_epi8(v2, redLowOrder), _mm256_shuffle_epi8(v3, redHighOrder)),
                          _mm256_unpacklo_epi64(w2, w3));
    const __m256i red = _mm256_hadd_epi32(red01, red23);
    __m256i blueGreenMeans, redMeans;
    if constexpr (kSixteen) {
      // As in the SSSE3 form: moved down by 2^15 to pack, and back.
      const __m256i half = _mm256_set1_epi32(0x8000);
      const __m256i top = _mm256_set1_epi16(static_cast<short>(0x8000));
      const __m256i multiplier = _mm256_set1_epi16(static_cast<short>(divide.multiplier));
      const __m128i shift = _mm_cvtsi32_si128(divide.shift - 16);
      const __m256i blueGreenSums = _mm256_xor_si256(
          _mm256_packs_epi32(_mm256_sub_epi32(blueGreen01, half), _mm256_sub_epi32(blueGreen23, half)), top);
      const __m256i redLow = _mm256_sub_epi32(red, half);
      const __m256i redSums = _mm256_xor_si256(_mm256_packs_epi32(redLow, redLow), top);
      blueGreenMeans = _mm256_srl_epi16(_mm256_mulhi_epu16(blueGreenSums, multiplier), shift);
      redMeans = _mm256_srl_epi16(_mm256_mulhi_epu16(redSums, multiplier), shift);
    } else {
      const auto multiplier = static_cast<std::uint32_t>(divide.multiplier);
      blueGreenMeans = _mm256_packs_epi32(DivideLanes8(blueGreen01, multiplier, divide.shift),
                                          DivideLanes8(blueGreen23, multiplier, divide.shift));
      const __m256i reds = DivideLanes8(red, multiplier, divide.shift);
      redMeans = _mm256_packs_epi32(reds, reds);
    }
    const __m256i means = _mm256_shuffle_epi8(_mm256_packus_epi16(blueGreenMeans, redMeans), pixelOrder);
    // Twelve bytes of each lane; the spare ones are overwritten after.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(means));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm256_extracti128_si256(means, 1));
  }
  WeightedRowBlocks<Acc>(s, d, axis, blocks, divide, outputs);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// Makes one row of the row pass from one source row.
using RowMaker = std::function<void(const BYTE* source, BYTE* row)>;

template <typename Acc, typename Divide>
RowMaker MakeRowMaker(const CAreaAxis& axis, int sourceWidth, long long n, long long m, Divide divide) {
  const int width = static_cast<int>(axis.first.size());
  const int group = static_cast<int>(m);
  if (n != 1) {
#if defined(PX_ZOOM_SSSE3)
    auto blocks = std::make_shared<CWeightBlocks>();
    if (HasSsse3() && blocks->Build(axis, sourceWidth, m)) {
      if constexpr (std::is_same_v<Divide, CDivide16> || kMultiplies<Divide>) {
        if (HasAvx2() && (std::is_same_v<Divide, CDivide16> || DividesLanes(divide))) {
          return [&axis, blocks, divide](const BYTE* s, BYTE* d) {
            WeightedRowBlocks8<Acc>(s, d, axis, *blocks, divide);
          };
        }
      }
      return [&axis, blocks, divide](const BYTE* s, BYTE* d) { WeightedRowBlocks<Acc>(s, d, axis, *blocks, divide); };
    }
#endif
    return [&axis, divide](const BYTE* s, BYTE* d) { WeightedRow<Acc>(s, d, axis, 0, axis.weight.data(), divide); };
  }
#if defined(PX_ZOOM_SSSE3)
  // The block form sets up its shuffles for every row: only rows of a few
  // blocks repay that (a narrow picture has many rows of one output).
  if constexpr (std::is_same_v<Divide, CDivide16>) {
    if (m >= 2 && m <= 5 && width >= 8 + 15 / (3 * group) && HasSsse3()) {
      return [=](const BYTE* s, BYTE* d) { WholeRowBlocks<Acc>(s, d, width, group, divide); };
    }
  }
#endif
  switch (m) {
    case 2: return [=](const BYTE* s, BYTE* d) { WholeRow<Acc, 2>(s, d, width, group, divide); };
    case 3: return [=](const BYTE* s, BYTE* d) { WholeRow<Acc, 3>(s, d, width, group, divide); };
    case 4: return [=](const BYTE* s, BYTE* d) { WholeRow<Acc, 4>(s, d, width, group, divide); };
    case 5: return [=](const BYTE* s, BYTE* d) { WholeRow<Acc, 5>(s, d, width, group, divide); };
    case 8: return [=](const BYTE* s, BYTE* d) { WholeRow<Acc, 8>(s, d, width, group, divide); };
    case 10: return [=](const BYTE* s, BYTE* d) { WholeRow<Acc, 10>(s, d, width, group, divide); };
    default: return [=](const BYTE* s, BYTE* d) { WholeRow<Acc, 0>(s, d, width, group, divide); };
  }
}

#if defined(PX_ZOOM_SSSE3)
// The 16-bit loops of the column pass 32 values at a time with AVX2; each
// returns how many values it did, for the SSE2 and plain loops to go on
// from there.
template <bool kStart>
__attribute__((target("avx2"))) size_t WeighIntoSums16(std::uint16_t* __restrict sum, const BYTE* __restrict row,
                                                      std::uint16_t weight, size_t bytes) {
  const __m256i weights = _mm256_set1_epi16(static_cast<short>(weight));
  size_t x = 0;
  for (; x + 32 <= bytes; x += 32) {
    __m256i low = _mm256_mullo_epi16(
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x))), weights);
    __m256i high = _mm256_mullo_epi16(
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 16))), weights);
    __m256i* at = reinterpret_cast<__m256i*>(sum + x);
    if constexpr (!kStart) {
      low = _mm256_add_epi16(low, _mm256_loadu_si256(at));
      high = _mm256_add_epi16(high, _mm256_loadu_si256(at + 1));
    }
    _mm256_storeu_si256(at, low);
    _mm256_storeu_si256(at + 1, high);
  }
  return x;
}
__attribute__((target("avx2"))) size_t StoreMeans16(BYTE* __restrict row, const std::uint16_t* __restrict sum,
                                                   size_t bytes, CDivide16 divide) {
  const __m256i multiplier = _mm256_set1_epi16(static_cast<short>(divide.multiplier));
  const __m128i shift = _mm_cvtsi32_si128(divide.shift - 16);
  size_t x = 0;
  for (; x + 32 <= bytes; x += 32) {
    const __m256i* at = reinterpret_cast<const __m256i*>(sum + x);
    const __m256i low = _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_loadu_si256(at), multiplier), shift);
    const __m256i high = _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_loadu_si256(at + 1), multiplier), shift);
    // Packing works within each lane: the quarters back in order.
    const __m256i means = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), means);
  }
  return x;
}
#endif

// The column pass's loops over one row, apart so that the compiler knows
// the rows do not overlap.
// 16-bit sums are made sixteen at a time (the compiler leaves these loops
// plain at the optimisation level of our builds).
template <typename Acc, bool kStart>
void WeighIntoSums(Acc* __restrict sum, const BYTE* __restrict row, Acc weight, size_t bytes) {
  size_t x = 0;
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Acc, std::uint16_t>) {
#if defined(PX_ZOOM_SSSE3)
    if (HasAvx2()) x = WeighIntoSums16<kStart>(sum, row, weight, bytes);
#endif
    const __m128i weights = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= bytes; x += 16) {
      const __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(bytes16, zero), weights);
      __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(bytes16, zero), weights);
      if constexpr (!kStart) {
        low = _mm_add_epi16(low, _mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + x)));
        high = _mm_add_epi16(high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + x + 8)));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(sum + x), low);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(sum + x + 8), high);
    }
  }
  if constexpr (std::is_same_v<Acc, std::uint32_t>) {
    // A weight below 2^16 times a byte: the low and high halves of the
    // 16-bit products, interleaved, are the 32-bit ones.
    if (weight <= 0xFFFF) {
      const __m128i weights = _mm_set1_epi16(static_cast<short>(weight));
      const __m128i zero = _mm_setzero_si128();
      for (; x + 16 <= bytes; x += 16) {
        const __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i halves[2] = {_mm_unpacklo_epi8(bytes16, zero), _mm_unpackhi_epi8(bytes16, zero)};
        for (int h = 0; h < 2; ++h) {
          const __m128i low = _mm_mullo_epi16(halves[h], weights);
          const __m128i high = _mm_mulhi_epu16(halves[h], weights);
          __m128i* at = reinterpret_cast<__m128i*>(sum + x + 8 * h);
          __m128i first = _mm_unpacklo_epi16(low, high);
          __m128i second = _mm_unpackhi_epi16(low, high);
          if constexpr (!kStart) {
            first = _mm_add_epi32(first, _mm_loadu_si128(at));
            second = _mm_add_epi32(second, _mm_loadu_si128(at + 1));
          }
          _mm_storeu_si128(at, first);
          _mm_storeu_si128(at + 1, second);
        }
      }
    }
  }
#endif
  for (; x < bytes; ++x) sum[x] = static_cast<Acc>((kStart ? 0 : sum[x]) + weight * row[x]);
}
template <typename Acc, typename Divide>
void StoreMeans(BYTE* __restrict row, const Acc* __restrict sum, size_t bytes, Divide divide) {
  size_t x = 0;
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Divide, CDivide16>) {
#if defined(PX_ZOOM_SSSE3)
    if (HasAvx2()) x = StoreMeans16(row, sum, bytes, divide);
#endif
    const __m128i multiplier = _mm_set1_epi16(static_cast<short>(divide.multiplier));
    const __m128i shift = _mm_cvtsi32_si128(divide.shift - 16);
    for (; x + 16 <= bytes; x += 16) {
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + x));
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + x + 8));
      const __m128i means = _mm_packus_epi16(_mm_srl_epi16(_mm_mulhi_epu16(low, multiplier), shift),
                                             _mm_srl_epi16(_mm_mulhi_epu16(high, multiplier), shift));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), means);
    }
  }
  if constexpr (std::is_same_v<Acc, std::uint32_t> && kMultiplies<Divide>) {
    if (DividesLanes(divide)) {
      for (; x + 16 <= bytes; x += 16) {
        const __m128i* at = reinterpret_cast<const __m128i*>(sum + x);
        // The means are below 256: packing keeps them whole.
        const __m128i low = _mm_packs_epi32(DivideLanes(_mm_loadu_si128(at), divide),
                                            DivideLanes(_mm_loadu_si128(at + 1), divide));
        const __m128i high = _mm_packs_epi32(DivideLanes(_mm_loadu_si128(at + 2), divide),
                                             DivideLanes(_mm_loadu_si128(at + 3), divide));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(low, high));
      }
    }
  }
#endif
  for (; x < bytes; ++x) row[x] = static_cast<BYTE>(divide(sum[x]));
}

// The column pass, fed the source rows top to bottom or bottom up. The rows
// of one output follow each other and the next output starts at or after
// the last of them (bottom up: at or before the first of them), so each row
// is made by the row pass once, and one row of sums is all the column pass
// keeps. Bottom up, the outputs are summed from the last to the first, and
// each takes its rows and weights from its last to its first.
//
// The rows made hold rowPixels pixels: the target width, or the row pass's
// distinct outputs when spread (not empty) gives each target pixel's own
// among them. Then the sums are of those only, so that a tall source
// widened costs its own pixels and not the target's width per row; the
// means are spread into the target row as it is stored.
template <typename Acc, typename Divide>
class CColumnPass final : public pxzoom::CAreaReduction::CColumns {
 public:
  CColumnPass(CPxPict& dst, const CAreaAxis& axis, int sourceHeight, bool lastRowFirst, RowMaker makeRow,
              Divide divide, int rowPixels, const std::vector<int>& spread)
      : m_axis(axis),
        m_makeRow(std::move(makeRow)),
        m_divide(divide),
        m_bytes(3 * static_cast<size_t>(rowPixels)),
        m_dstLines(dst.GetLineArray()),
        m_spread(spread),
        m_means(spread.empty() ? 0 : m_bytes),
        m_row(m_bytes + 16),  // room for the row pass's block stores
        m_sums(m_bytes),
        m_step(lastRowFirst ? -1 : 1),
        m_end(lastRowFirst ? -1 : dst.GetSize().cy),
        m_next(lastRowFirst ? sourceHeight - 1 : 0),
        m_output(lastRowFirst ? dst.GetSize().cy - 1 : 0),
        m_weights(axis.weight.data() + (lastRowFirst ? axis.weight.size() : 0)) {}

  bool Done() const override { return m_output == m_end; }

  void Add(const BYTE* source) override {
    const int row = m_next;
    m_next += m_step;
    bool made = false;
    while (m_output != m_end) {
      const size_t output = static_cast<size_t>(m_output);
      const int n = m_axis.count[output];
      if (m_taken < n) {
        // The output's own index of the row it takes next.
        const int k = m_step > 0 ? m_taken : n - 1 - m_taken;
        if (m_axis.first[output] + k != row) return;
        if (!made) {
          m_makeRow(source, m_row.data());
          made = true;
        }
        // Bottom up, the output's weights end where m_weights points.
        const Acc weight = static_cast<Acc>(m_step > 0 ? m_weights[k] : (m_weights - n)[k]);
        if (m_taken == 0) {
          WeighIntoSums<Acc, true>(m_sums.data(), m_row.data(), weight, m_bytes);
        } else {
          WeighIntoSums<Acc, false>(m_sums.data(), m_row.data(), weight, m_bytes);
        }
        if (++m_taken < n) return;
      }
      // The output has all its rows (the next may start with this one).
      Store(m_dstLines[output]);
      m_weights += m_step * n;
      m_output += m_step;
      m_taken = 0;
    }
  }

 private:
  void Store(BYTE* line) {
    if (m_spread.empty()) {
      StoreMeans(line, m_sums.data(), m_bytes, m_divide);
      return;
    }
    StoreMeans(m_means.data(), m_sums.data(), m_bytes, m_divide);
    for (const int own : m_spread) {
      const BYTE* mean = m_means.data() + 3 * static_cast<size_t>(own);
      line[0] = mean[0];
      line[1] = mean[1];
      line[2] = mean[2];
      line += 3;
    }
  }

  const CAreaAxis& m_axis;
  RowMaker m_makeRow;
  Divide m_divide;
  size_t m_bytes;
  BYTE** m_dstLines;
  const std::vector<int>& m_spread;
  std::vector<BYTE> m_means;  // the distinct outputs' means, to be spread
  std::vector<BYTE> m_row;
  std::vector<Acc> m_sums;
  int m_step;        // 1 top to bottom, -1 bottom up
  int m_end;         // the output past the last to be summed
  int m_next;        // the index of the next source row
  int m_output;      // the output row being summed
  const std::uint32_t* m_weights;  // its weights (bottom up: their end)
  int m_taken = 0;   // how many of its source rows are in
};

}  // namespace

pxzoom::CAreaReduction::CAreaReduction(CSize source, CPxPict& dst, long long nx, long long mx, long long ny,
                                       long long my, bool lastRowFirst) {
  const CSize target = dst.GetSize();
  m_rows.Build(source.cx, nx, mx, target.cx);
  m_columns.Build(source.cy, ny, my, target.cy);
  // Only a target wider than its source has outputs equal to their
  // neighbours.
  if (target.cx > source.cx) {
    m_rows.Distinct(m_distinctRows, m_spread);
    if (m_distinctRows.first.size() == m_rows.first.size()) m_spread.clear();
  }
  const CAreaAxis& rows = m_spread.empty() ? m_rows : m_distinctRows;
  const int rowPixels = static_cast<int>(rows.first.size());
  RowMaker makeRow;
  WithDivider(mx, [&](auto acc, auto divide) {
    makeRow = MakeRowMaker<decltype(acc)>(rows, source.cx, nx, mx, divide);
  });
  WithDivider(my, [&](auto acc, auto divide) {
    using Divide = decltype(divide);
    // Sums that fit in 32 bits are kept in 32, whatever the division
    // needs: half the memory and twice the values per vector.
    if constexpr (std::is_same_v<decltype(acc), std::uint64_t>) {
      if (255ull * static_cast<std::uint64_t>(my) <= UINT32_MAX) {
        m_pass = std::make_unique<CColumnPass<std::uint32_t, Divide>>(dst, m_columns, source.cy, lastRowFirst,
                                                                       makeRow, divide, rowPixels, m_spread);
        return;
      }
    }
    m_pass = std::make_unique<CColumnPass<decltype(acc), Divide>>(dst, m_columns, source.cy, lastRowFirst, makeRow,
                                                                   divide, rowPixels, m_spread);
  });
}

pxzoom::CAreaReduction::~CAreaReduction() = default;

bool pxzoom::CAreaReduction::Done() const { return m_pass->Done(); }

void pxzoom::CAreaReduction::Add(const BYTE* row) { m_pass->Add(row); }

namespace {

// Both passes with row ratio nx / mx and column ratio ny / my; dst already
// has the size these give.
void AreaAverage(const CPxPict& src, CPxPict& dst, long long nx, long long mx, long long ny, long long my) {
  pxzoom::CAreaReduction reduction(src.GetSize(), dst, nx, mx, ny, my);
  BYTE** lines = src.GetLineArray();
  for (int y = 0; y < src.GetSize().cy && !reduction.Done(); ++y) reduction.Add(lines[y]);
}

}  // namespace

CPxPict* CPxPictEffectZoom::ZoomOut(const CPxPict* src, CSize size) {
  InPictCheck(src);
  CPxPict* result = new CPxPict;
  try {
    result->Create(size.cx, size.cy, 24, PictTypeRgb, nullptr, nullptr);
    ZoomOut(src, result);
  } catch (...) {
    delete result;
    throw;
  }
  return result;
}

CPxPict* CPxPictEffectZoom::ZoomOut(const CPxPict* src, int numerator, int denominator) {
  InPictCheck(src);
  pxzoom::CheckRatio(numerator, denominator);
  const CSize size = src->GetSize();
  const int width = pxzoom::CheckedSize(static_cast<long long>(numerator) * size.cx / denominator);
  const int height = pxzoom::CheckedSize(static_cast<long long>(numerator) * size.cy / denominator);
  CPxPict* result = new CPxPict;
  try {
    result->Create(width, height, 24, PictTypeRgb, nullptr, nullptr);
    ZoomOut(src, result, numerator, denominator);
  } catch (...) {
    delete result;
    throw;
  }
  return result;
}

void CPxPictEffectZoom::ZoomOut(const CPxPict* src, CPxPict* dst) {
  InPictCheck(dst);
  InPictCheck(src);
  const CSize srcSize = src->GetSize();
  const CSize dstSize = dst->GetSize();
  // Lowest terms give the smallest sums; the values are the same for any
  // equal ratio.
  const long long gx = std::gcd(dstSize.cx, srcSize.cx);
  const long long gy = std::gcd(dstSize.cy, srcSize.cy);
  AreaAverage(*src, *dst, dstSize.cx / gx, srcSize.cx / gx, dstSize.cy / gy, srcSize.cy / gy);
}

void CPxPictEffectZoom::ZoomOut(const CPxPict* src, CPxPict* dst, int numerator, int denominator) {
  pxzoom::CheckRatio(numerator, denominator);
  InPictCheck(src);
  const CSize size = src->GetSize();
  CheckTarget(dst, static_cast<long long>(numerator) * size.cx / denominator,
              static_cast<long long>(numerator) * size.cy / denominator);
  const long long g = std::gcd(numerator, denominator);
  AreaAverage(*src, *dst, numerator / g, denominator / g, numerator / g, denominator / g);
}
