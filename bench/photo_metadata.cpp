// The cost of what the catalog reads from each photo's file for its
// metadata (the JPEG head given to exiv2, EXIF, XMP and IPTC parsed),
// beside the thumbnail's read with its reduction to one fifth, over the
// corpus (GX_BENCH_CORPUS_DIR). metadata_over_thumbnail is the ratio of
// the two, measured in one run.
#include <benchmark/benchmark.h>
#include <time.h>

#include <string>
#include <vector>

#include "bench/BenchCorpus.h"
#include "glimmerdex/engine/PhotoMetadata.h"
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

void BM_PhotoMetadataWholeCorpus(benchmark::State& state) {
  const std::vector<std::string> photos = CorpusPhotos();
  if (photos.empty()) {
    state.SkipWithError("no benchmark corpus: configure with -DGX_BENCH_CORPUS_DIR=<folder of photos>");
    return;
  }
  CHeadlessHost host;
  CPxImage image;
  PxZoomRequest fifth;
  fifth.denominator = 5;
  double metadata = 0, thumbnails = 0;
  int dated = 0, described = 0;
  for (auto _ : state) {
    dated = described = 0;
    for (const std::string& photo : photos) {
      const double start = Now();
      const PhotoMetadata m = ReadPhotoMetadata(photo.c_str());
      const double read = Now();
      image.ReadFileZoomedOut(photo.c_str(), fifth);
      const double end = Now();
      metadata += read - start;
      thumbnails += end - read;
      dated += m.dateTaken.IsEmpty() ? 0 : 1;
      described += m.camera.IsEmpty() && m.title.IsEmpty() && m.description.IsEmpty() ? 0 : 1;
      benchmark::DoNotOptimize(m);
    }
  }
  const double reads = static_cast<double>(photos.size()) * static_cast<double>(state.iterations());
  state.counters["metadata_us_per_photo"] = metadata / reads * 1e6;
  state.counters["thumbnail_ms_per_photo"] = thumbnails / reads * 1e3;
  state.counters["metadata_over_thumbnail"] = thumbnails > 0 ? metadata / thumbnails : 0;
  state.counters["photos_dated"] = dated;
  state.counters["photos_with_texts"] = described;
}
BENCHMARK(BM_PhotoMetadataWholeCorpus)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
