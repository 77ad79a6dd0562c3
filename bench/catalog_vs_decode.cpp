// The catalog's thumbnails against the decoder's floor, side by side in one
// run. Every iteration first decodes each photo of a set with libjpeg-turbo
// alone, as djpeg does (the file through stdio, RGB rows into one row
// buffer, nothing kept), then makes the same photos' thumbnails as the
// catalog run makes them with its default settings and its run of one
// worker (area averaging to one fifth while the rows are decoded, JPEG of
// quality 90). The counters are
// the fastest of ten rounds of each (decode_ms, road_ms) and
// road_over_decode, the second over the first.
//
// Sets: the corpus (GX_BENCH_CORPUS_DIR, see bench/README.md), and the
// 100-megapixel photographs big100-baseline.jpg and big100-progressive.jpg
// made by bench/make-large-photos.sh into GX_BENCH_LARGE_DIR.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchCorpus.h"
#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "glimmerdex/engine/ThumbnailRun.h"
#include "pixora/image/PxImage.h"
#include "platform/files/NativeName.h"
#include "platform/headless/HeadlessHost.h"

namespace {

constexpr int kRounds = 5;

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What djpeg does for a photo, without writing the rows anywhere.
bool DecodeOnly(const std::string& path, std::vector<unsigned char>& row) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  row.resize(static_cast<size_t>(info.output_width) * static_cast<size_t>(info.output_components));
  while (info.output_scanline < info.output_height) {
    JSAMPROW pointer = row.data();
    jpeg_read_scanlines(&info, &pointer, 1);
  }
  benchmark::DoNotOptimize(row.data());
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return true;
}

std::vector<std::string> LargePhoto(const char* name) {
  const std::string dir = GX_BENCH_LARGE_DIR;
  if (dir.empty()) return {};
  const std::string path = dir + "/" + name;
  if (access(path.c_str(), R_OK) != 0) return {};
  return {path};
}

// The run's view of a benchmark: nothing shown, never stopped.
class CQuietObserver : public CThumbnailRunObserver {
 public:
  void RowStarted(int, int, const CString&) override {}
  int ShowWorkerBox(const WorkerBox& box) override { return box.answer; }
  bool StopRequested() override { return false; }
};

void RunSideBySide(benchmark::State& state, const std::vector<std::string>& photos, const char* missing) {
  if (photos.empty()) {
    state.SkipWithError(missing);
    return;
  }
  CHeadlessHost host;
  char folder[] = "/tmp/bench_catalog_vs_decode.XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no scratch folder");
    return;
  }
  // The catalog's thumbnails with its default settings, made by the run the
  // catalog command uses, with one worker.
  CMakeThumbnail maker;
  const CatalogSettings defaults;
  maker.zoom = ZoomRequestOf(defaults);
  maker.SetFormat(defaults.thumbFormat);
  maker.quality = static_cast<int>(defaults.quality);
  maker.outputDirectory = folder;
  CImageFileList list;
  for (const std::string& photo : photos) list.AddFile(FromNativeName(photo));
  CQuietObserver observer;
  ThumbnailRunOptions options;
  options.jobs = 1;
  std::vector<unsigned char> row;
  // The machines are shared: each iteration alternates the two several
  // times and keeps the fastest of each, which other work only slows.
  double bestDecode = 1e30;
  double bestRoad = 1e30;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const double start = Now();
      for (const std::string& photo : photos) {
        if (!DecodeOnly(photo, row)) {
          state.SkipWithError(("cannot decode " + photo).c_str());
          return;
        }
      }
      const double decoded = Now();
      if (MakeThumbnails(maker, list, observer, options) != 0) {
        state.SkipWithError("a thumbnail failed");
        return;
      }
      const double made = Now();
      bestDecode = std::min(bestDecode, decoded - start);
      bestRoad = std::min(bestRoad, made - decoded);
    }
  }
  for (int i = 0; i < list.GetEntryCount(); ++i) unlink(ToNativeName(maker.ThumbnailPath(*list.GetEntry(i))).c_str());
  rmdir(folder);
  state.counters["decode_ms"] = bestDecode * 1e3;
  state.counters["road_ms"] = bestRoad * 1e3;
  state.counters["road_over_decode"] = bestRoad / bestDecode;
}

void BM_CorpusCatalogVsDecode(benchmark::State& state) {
  RunSideBySide(state, CorpusPhotos(),
                "no benchmark corpus: configure with -DGX_BENCH_CORPUS_DIR=<folder of photos>");
}
BENCHMARK(BM_CorpusCatalogVsDecode)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Large100MpBaselineVsDecode(benchmark::State& state) {
  RunSideBySide(state, LargePhoto("big100-baseline.jpg"),
                "no large photos: run bench/make-large-photos.sh and configure with -DGX_BENCH_LARGE_DIR=<folder>");
}
BENCHMARK(BM_Large100MpBaselineVsDecode)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Large100MpProgressiveVsDecode(benchmark::State& state) {
  RunSideBySide(state, LargePhoto("big100-progressive.jpg"),
                "no large photos: run bench/make-large-photos.sh and configure with -DGX_BENCH_LARGE_DIR=<folder>");
}
BENCHMARK(BM_Large100MpProgressiveVsDecode)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
