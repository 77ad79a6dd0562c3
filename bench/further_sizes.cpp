// What the modern design's further sizes cost beside the thumbnail alone,
// over the corpus (GX_BENCH_CORPUS_DIR), as the catalog's run makes them
// with its default settings (one fifth, JPEG quality 90, views of 2048
// pixels):
//
//   - BM_FurtherReductions: the read alone, reducing the rows to the
//     thumbnail, against the same read feeding the 2x thumbnail, the view
//     and the 2x view as well (the reductions themselves);
//     reductions_over_thumbnail is the second's time over the first's.
//   - BM_FurtherSizesRoad: the maker's whole row (read, reductions,
//     colours, writes) with the table design and with the modern one;
//     modern_over_table is the ratio, the JPEG encoding of the views
//     included.
//
// Each figure is the fastest of the rounds of one run, the two roads
// taking turns, so that both see the same load on a shared machine.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchCorpus.h"
#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "pixora/core/PxPict.h"
#include "pixora/image/PxImage.h"
#include "pixora/zoom/PxZoomRequest.h"
#include "platform/headless/HeadlessHost.h"

namespace {

// Monotonic seconds (<chrono> cannot be compiled for the Shift-JIS
// execution character set).
double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr int kRounds = 5;

PxZoomRequest Fifth(int numerator = 1) {
  PxZoomRequest request;
  request.numerator = numerator;
  request.denominator = 5;
  return request;
}

// Seconds to read every photo with the further requests (none: the
// thumbnail alone); false when a read failed.
bool ReadAll(const std::vector<std::string>& photos, const std::vector<PxZoomRequest>& more, double& seconds) {
  CPxImage image;
  std::vector<std::unique_ptr<CPxPict>> further;
  const double start = Now();
  for (const std::string& photo : photos) {
    if (image.ReadFileZoomedOut(photo.c_str(), Fifth(), more, further) != CPxImage::ReadReduced) return false;
  }
  seconds = Now() - start;
  return true;
}

void BM_FurtherReductions(benchmark::State& state) {
  const std::vector<std::string> photos = CorpusPhotos();
  if (photos.empty()) {
    state.SkipWithError("no benchmark corpus: configure with -DGX_BENCH_CORPUS_DIR=<folder of photos>");
    return;
  }
  CHeadlessHost host;
  const std::vector<PxZoomRequest> further = {Fifth(2), PxZoomToLongSide(2048), PxZoomToLongSide(4096)};
  double alone = 1e30;
  double with = 1e30;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      double seconds = 0;
      if (!ReadAll(photos, {}, seconds)) return state.SkipWithError("a photo could not be read");
      alone = std::min(alone, seconds);
      if (!ReadAll(photos, further, seconds)) return state.SkipWithError("a photo could not be read");
      with = std::min(with, seconds);
    }
  }
  state.counters["thumbnail_s"] = alone;
  state.counters["with_further_s"] = with;
  state.counters["reductions_over_thumbnail"] = with / alone;
}
BENCHMARK(BM_FurtherReductions)->Iterations(1)->Unit(benchmark::kMillisecond);

// Seconds for the maker's rows over the corpus into a fresh folder.
bool MakeAll(const std::vector<std::string>& photos, bool modern, const std::string& folder, double& seconds) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  CImageFileList list;
  for (const std::string& photo : photos) list.AddFile(photo.c_str());
  CMakeThumbnail maker;
  maker.zoom = Fifth();
  maker.SetFormat(2);
  maker.quality = 90;
  maker.outputDirectory = (folder + "/").c_str();
  maker.furtherSizes = modern;
  maker.BeginRun(&list);
  CPxImage image;
  const double start = Now();
  for (int row = 0; row < list.GetEntryCount(); ++row) {
    if (!maker.ReduceAndWrite(image, *list.GetEntry(row), maker.Names()[static_cast<size_t>(row)].result, [] {},
                              BoxMessages())) {
      return false;
    }
  }
  seconds = Now() - start;
  return true;
}

void BM_FurtherSizesRoad(benchmark::State& state) {
  const std::vector<std::string> photos = CorpusPhotos();
  if (photos.empty()) {
    state.SkipWithError("no benchmark corpus: configure with -DGX_BENCH_CORPUS_DIR=<folder of photos>");
    return;
  }
  CHeadlessHost host;
  char pattern[] = "/tmp/bench_further_sizes.XXXXXX";
  if (mkdtemp(pattern) == nullptr) return state.SkipWithError("no scratch folder");
  const std::string folder = std::string(pattern) + "/out";
  double table = 1e30;
  double modern = 1e30;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      double seconds = 0;
      if (!MakeAll(photos, false, folder, seconds)) return state.SkipWithError("a row failed");
      table = std::min(table, seconds);
      if (!MakeAll(photos, true, folder, seconds)) return state.SkipWithError("a row failed");
      modern = std::min(modern, seconds);
    }
  }
  std::filesystem::remove_all(pattern);
  state.counters["table_s"] = table;
  state.counters["modern_s"] = modern;
  state.counters["modern_over_table"] = modern / table;
}
BENCHMARK(BM_FurtherSizesRoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
