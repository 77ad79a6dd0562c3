// Resampling speed. The photo benchmarks read the corpus named by
// GX_BENCH_CORPUS_DIR; the family benchmarks use a generated picture.
//
// BM_ZoomOutShareOfDecode decodes the corpus's largest photo with
// libjpeg-turbo and reduces it to one fifth by area averaging, both timed
// in every iteration of the same run; its counter share_of_decode is
// the reduction's time over the decode's (the aim is at most 0.2).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <jpeglib.h>
#include <time.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchCorpus.h"
#include "pixora/zoom/PxPictEffectZoom.h"

namespace {

double NowSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<unsigned char> ReadWholeFile(const std::string& path) {
  std::vector<unsigned char> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  unsigned char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  return bytes;
}

// The decoder's own path: the file's bytes from memory into blue, green,
// red rows of pict (the library's extended colour space, no extra copy).
// The default error manager ends the program on a broken file, which is
// fine for a corpus of known photographs.
void DecodeJpeg(const std::vector<unsigned char>& bytes, CPxPict& pict) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&info);
  if (pict.IsEmpty() || pict.GetSize() != CSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height))) {
    pict.Create(static_cast<int>(info.output_width), static_cast<int>(info.output_height), 24, PictTypeRgb);
  }
  unsigned char** lines = pict.GetLineArray();
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = lines[info.output_scanline];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
}


void BM_JpegDecodeLargestPhoto(benchmark::State& state) {
  if (SkipWithoutCorpus(state)) return;
  const std::vector<unsigned char> bytes = ReadWholeFile(LargestPhoto());
  CPxPict pict;
  for (auto _ : state) DecodeJpeg(bytes, pict);
  state.SetLabel(LargestPhoto());
}
BENCHMARK(BM_JpegDecodeLargestPhoto)->Unit(benchmark::kMillisecond);

void BM_ZoomOutFifthLargestPhoto(benchmark::State& state) {
  if (SkipWithoutCorpus(state)) return;
  CPxPict photo;
  DecodeJpeg(ReadWholeFile(LargestPhoto()), photo);
  CPxPictEffectZoom zoom;
  for (auto _ : state) {
    std::unique_ptr<CPxPict> small(zoom.ZoomOut(&photo, 1, 5));
    benchmark::DoNotOptimize(small->GetBits());
  }
  state.counters["megapixels"] = photo.GetSize().cx * static_cast<double>(photo.GetSize().cy) / 1e6;
}
BENCHMARK(BM_ZoomOutFifthLargestPhoto)->Unit(benchmark::kMillisecond);

void BM_ZoomOutShareOfDecode(benchmark::State& state) {
  if (SkipWithoutCorpus(state)) return;
  const std::vector<unsigned char> bytes = ReadWholeFile(LargestPhoto());
  CPxPict photo;
  CPxPictEffectZoom zoom;
  double decodeSeconds = 0, zoomSeconds = 0;
  for (auto _ : state) {
    const double t0 = NowSeconds();
    DecodeJpeg(bytes, photo);
    const double t1 = NowSeconds();
    std::unique_ptr<CPxPict> small(zoom.ZoomOut(&photo, 1, 5));
    const double t2 = NowSeconds();
    benchmark::DoNotOptimize(small->GetBits());
    decodeSeconds += t1 - t0;
    zoomSeconds += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["decode_ms"] = decodeSeconds / n * 1e3;
  state.counters["zoomout_ms"] = zoomSeconds / n * 1e3;
  state.counters["share_of_decode"] = zoomSeconds / decodeSeconds;
}
BENCHMARK(BM_ZoomOutShareOfDecode)->Unit(benchmark::kMillisecond);

// ---- one benchmark per family, on generated pictures ----

std::unique_ptr<CPxPict> Generated(int width, int height) {
  auto pict = std::make_unique<CPxPict>();
  pict->Create(width, height, 24, PictTypeRgb);
  unsigned state = 12345;
  for (int y = 0; y < height; ++y) {
    unsigned char* row = pict->GetLineArray()[y];
    for (int x = 0; x < 3 * width; ++x) {
      state = state * 1664525u + 1013904223u;
      row[x] = static_cast<unsigned char>(((x + y) & 0xFF) ^ (state >> 28));
    }
  }
  return pict;
}

// Runs method through the dispatcher on a generated source; the counter
// gives the output rate.
void RunMethod(benchmark::State& state, int srcWidth, int srcHeight, int width, int height, int numerator,
               int denominator) {
  const std::unique_ptr<CPxPict> src = Generated(srcWidth, srcHeight);
  CPxPictEffectZoom zoom;
  const int method = static_cast<int>(state.range(0));
  double pixels = 0;
  for (auto _ : state) {
    std::unique_ptr<CPxPict> out(zoom.Zoom(src.get(), width, height, numerator, denominator, method, 1, 0));
    pixels += out->GetSize().cx * static_cast<double>(out->GetSize().cy);
  }
  state.counters["out_pixels_per_s"] = benchmark::Counter(pixels, benchmark::Counter::kIsRate);
}

// Methods 0 to 2: 640 x 480 to 1600 x 1200.
void BM_TransformToSize(benchmark::State& state) { RunMethod(state, 640, 480, 1600, 1200, 1, 1); }
BENCHMARK(BM_TransformToSize)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Methods 3 to 6: 320 x 240 times 3.
void BM_IntegralMagnify(benchmark::State& state) { RunMethod(state, 320, 240, 0, 0, 3, 1); }
BENCHMARK(BM_IntegralMagnify)->DenseRange(3, 6)->Unit(benchmark::kMillisecond);

// Methods 7 and 8: 2048 x 1536 to a quarter.
void BM_IntegralReduce(benchmark::State& state) { RunMethod(state, 2048, 1536, 0, 0, 1, 4); }
BENCHMARK(BM_IntegralReduce)->DenseRange(7, 8)->Unit(benchmark::kMillisecond);

// Methods 9 to 12: 320 x 240 by 5 / 2.
void BM_FractionalMagnify(benchmark::State& state) { RunMethod(state, 320, 240, 0, 0, 5, 2); }
BENCHMARK(BM_FractionalMagnify)->DenseRange(9, 12)->Unit(benchmark::kMillisecond);

// Methods 13 to 15: 2048 x 1536 by 2 / 7.
void BM_FractionalReduce(benchmark::State& state) { RunMethod(state, 2048, 1536, 0, 0, 2, 7); }
BENCHMARK(BM_FractionalReduce)->DenseRange(13, 15)->Unit(benchmark::kMillisecond);

// Method 16 by size: 2048 x 1536 to 160 x 120, and to 2047 x 1535 (a
// ratio close to 1, the longest runs of the definition).
void BM_AreaAverageToSize(benchmark::State& state) {
  const int width = static_cast<int>(state.range(1));
  RunMethod(state, 2048, 1536, width, width * 3 / 4, 1, 1);
}
BENCHMARK(BM_AreaAverageToSize)->Args({16, 160})->Args({16, 2047})->Unit(benchmark::kMillisecond);

// Method 16 from a picture of extreme aspect, 4 x 917312, to a box 1000
// pixels wide: the target rows are wider than the source's, and the time
// should follow the pixels read (3.7 million) and written, not the source
// rows times the target width.
void BM_AreaAverageTallNarrowToWideBox(benchmark::State& state) { RunMethod(state, 4, 917312, 1000, 1000, 1, 1); }
BENCHMARK(BM_AreaAverageTallNarrowToWideBox)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
