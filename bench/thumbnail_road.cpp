// The whole road of one thumbnail, as the catalog run takes it: read the
// JPEG, convert to RGB 24 (effect 3), reduce to one fifth by area
// averaging (method 16 by ratio), write a JPEG of quality 90. On the
// corpus's largest photo and over the whole corpus (GX_BENCH_CORPUS_DIR).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <jpeglib.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchCorpus.h"
#include "pixora/image/PxImage.h"
#include "pixora/zoom/PxZoomRequest.h"
#include "platform/headless/HeadlessHost.h"

namespace {

// A scratch folder for the thumbnails, removed with its files at the end.
class CScratchFolder {
 public:
  CScratchFolder() {
    char pattern[] = "/tmp/bench_thumbnail_road.XXXXXX";
    if (mkdtemp(pattern) != nullptr) m_path = pattern;
  }
  ~CScratchFolder() {
    for (const std::string& file : m_files) unlink(file.c_str());
    if (!m_path.empty()) rmdir(m_path.c_str());
  }
  std::string File(const std::string& name) {
    const std::string path = m_path + "/" + name;
    if (std::find(m_files.begin(), m_files.end(), path) == m_files.end()) m_files.push_back(path);
    return path;
  }

 private:
  std::string m_path;
  std::vector<std::string> m_files;
};

// Seconds spent in each step of the road, summed over the thumbnails.
struct RoadTimes {
  double read = 0;  // JPEG decoding and the file
  double reduce = 0;  // conversion and area averaging
  double write = 0;  // JPEG encoding and the file
};

// Monotonic seconds (<chrono> cannot be compiled for the Shift-JIS
// execution character set).
double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One thumbnail; false when a step failed (its box is in the host).
bool MakeThumbnail(CPxImage& image, const std::string& source, const std::string& target, RoadTimes& times) {
  const auto start = Now();
  if (!image.ReadFile(source.c_str())) return false;
  const auto read = Now();
  image.Effect(CPxImage::EffectToRgb24);
  PxZoomRequest fifth;
  fifth.denominator = 5;
  if (!image.EffectZoom(fifth)) return false;
  const auto reduced = Now();
  image.SetQuality(90);
  const bool written = image.WriteFile(target.c_str()) == 1;
  const auto end = Now();
  times.read += read - start;
  times.reduce += reduced - read;
  times.write += end - reduced;
  return written;
}

void RunRoad(benchmark::State& state, const std::vector<std::string>& photos) {
  if (photos.empty()) {
    state.SkipWithError("no benchmark corpus: configure with -DGX_BENCH_CORPUS_DIR=<folder of photos>");
    return;
  }
  CHeadlessHost host;
  CScratchFolder scratch;
  // One image for the whole road, as the catalog run keeps one.
  CPxImage image;
  RoadTimes times;
  for (auto _ : state) {
    for (size_t i = 0; i < photos.size(); ++i) {
      if (!MakeThumbnail(image, photos[i], scratch.File("thumb" + std::to_string(i) + ".jpeg"), times)) {
        state.SkipWithError(("thumbnail failed: " + photos[i]).c_str());
        return;
      }
    }
  }
  state.counters["photos_per_s"] =
      benchmark::Counter(static_cast<double>(photos.size()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  // The shares of the road's time: reading and writing are libjpeg-turbo's
  // decoding and encoding with the file around them.
  const double total = times.read + times.reduce + times.write;
  if (total > 0) {
    state.counters["read_share"] = times.read / total;
    state.counters["reduce_share"] = times.reduce / total;
    state.counters["write_share"] = times.write / total;
  }
}

void BM_ThumbnailRoadLargestPhoto(benchmark::State& state) {
  const std::string largest = LargestPhoto();
  RunRoad(state, largest.empty() ? std::vector<std::string>{} : std::vector<std::string>{largest});
  state.SetLabel(largest);
}
BENCHMARK(BM_ThumbnailRoadLargestPhoto)->Unit(benchmark::kMillisecond);

void BM_ThumbnailRoadWholeCorpus(benchmark::State& state) { RunRoad(state, CorpusPhotos()); }
BENCHMARK(BM_ThumbnailRoadWholeCorpus)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
