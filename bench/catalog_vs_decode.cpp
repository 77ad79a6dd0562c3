// The catalog's thumbnails against the decoder's floor, side by side in one
// run. Every iteration first decodes each photo of a set with libjpeg-turbo
// alone, as djpeg does (the file through stdio, RGB rows into one row
// buffer, nothing kept), then makes the same photos' thumbnails as the
// catalog run makes them with its default settings and its run of one
// worker (area averaging to one fifth while the rows are decoded, JPEG of
// quality 90). The counters are
// the fastest of ten rounds of each (decode_ms, road_ms) and
// road_over_decode, the second over the first; the rounds alternate which
// of the two goes first.
//
// Sets: the corpus (GX_BENCH_CORPUS_DIR, see bench/README.md), and the
// 100-megapixel photographs big100-baseline.jpg and big100-progressive.jpg
// made by bench/make-large-photos.sh into GX_BENCH_LARGE_DIR.
//
// The cost of colours by profile, the same way: the corpus's thumbnails
// with colour management on over off (on_over_off; the corpus holds no
// profiles), and the corpus's photos with an Adobe RGB profile put into
// each file over the same photos without one (profiled_over_stripped).
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchCorpus.h"
#include "bench/DecodeFloor.h"
#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "glimmerdex/engine/ThumbnailRun.h"
#include "pixora/image/PxImage.h"
#include "platform/files/NativeName.h"
#include "platform/headless/HeadlessHost.h"
#include "pixora/pixels/PxColourManagement.h"

namespace {

constexpr int kRounds = 5;

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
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
  MessageAnswer ShowMessage(const RunMessage& message) override { return DefaultAnswer(message.buttons); }
  const CMessageCapture& LibraryMessages() const override { return LibraryBoxes(); }
  bool StopRequested() override { return false; }
};

// The catalog's thumbnails with its default settings of photos into a
// scratch folder, made by the run the catalog command uses, with one
// worker; the folder and the thumbnails are removed at the end.
class CCatalogRoad {
 public:
  CCatalogRoad(const std::vector<std::string>& photos, int colourProfile) {
    char folder[] = "/tmp/bench_catalog_vs_decode.XXXXXX";
    if (mkdtemp(folder) != nullptr) m_folder = folder;
    const CatalogSettings defaults;
    m_maker.zoom = ZoomRequestOf(defaults);
    m_maker.SetFormat(defaults.thumbFormat);
    m_maker.quality = static_cast<int>(defaults.quality);
    m_maker.colourProfile = colourProfile;
    m_maker.outputDirectory = m_folder.c_str();
    for (const std::string& photo : photos) m_list.AddFile(FromNativeName(photo));
    m_options.jobs = 1;
  }
  CCatalogRoad(const CCatalogRoad&) = delete;
  CCatalogRoad& operator=(const CCatalogRoad&) = delete;
  ~CCatalogRoad() {
    for (int i = 0; i < m_list.GetEntryCount(); ++i) {
      unlink(ToNativeName(m_maker.ThumbnailPath(*m_list.GetEntry(i))).c_str());
    }
    if (!m_folder.empty()) rmdir(m_folder.c_str());
  }
  bool Ready() const { return !m_folder.empty(); }
  // Seconds for all thumbnails; negative when one failed.
  double Run() {
    const double start = Now();
    if (MakeThumbnails(m_maker, m_list, m_observer, m_options) != 0) return -1;
    return Now() - start;
  }

 private:
  std::string m_folder;
  CMakeThumbnail m_maker;
  CImageFileList m_list;
  CQuietObserver m_observer;
  ThumbnailRunOptions m_options;
};

// Two timed steps (each giving its seconds, negative when it failed)
// alternated kRounds times an iteration, each round in the other order so
// that neither always runs on what the other left in the caches; the
// machines are shared, so the fastest round of each is kept, which other
// work only slows. False, the benchmark skipped, when a step failed.
bool BestOfRounds(benchmark::State& state, const std::function<double()>& first,
                  const std::function<double()>& second, double& bestFirst, double& bestSecond) {
  bestFirst = 1e30;
  bestSecond = 1e30;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const bool firstFirst = round % 2 == 0;
      const double a = firstFirst ? first() : second();
      const double b = firstFirst ? second() : first();
      if (a < 0 || b < 0) {
        state.SkipWithError("a step failed");
        return false;
      }
      bestFirst = std::min(bestFirst, firstFirst ? a : b);
      bestSecond = std::min(bestSecond, firstFirst ? b : a);
    }
  }
  return true;
}

void RunSideBySide(benchmark::State& state, const std::vector<std::string>& photos, const char* missing) {
  if (photos.empty()) {
    state.SkipWithError(missing);
    return;
  }
  CHeadlessHost host;
  CCatalogRoad road(photos, 1);
  if (!road.Ready()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  std::vector<unsigned char> row;
  auto decode = [&] {
    const double start = Now();
    for (const std::string& photo : photos) {
      if (!DecodeOnly(photo, row)) return -1.0;
    }
    return Now() - start;
  };
  double bestDecode = 0;
  double bestRoad = 0;
  if (!BestOfRounds(state, decode, [&] { return road.Run(); }, bestDecode, bestRoad)) return;
  state.counters["decode_ms"] = bestDecode * 1e3;
  state.counters["road_ms"] = bestRoad * 1e3;
  state.counters["road_over_decode"] = bestRoad / bestDecode;
}

// Two catalog roads side by side; the counter named ratio is the first's
// time over the second's.
void RunTwoRoads(benchmark::State& state, CCatalogRoad& first, CCatalogRoad& second, const char* ratio) {
  if (!first.Ready() || !second.Ready()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  double bestFirst = 0;
  double bestSecond = 0;
  if (!BestOfRounds(state, [&] { return first.Run(); }, [&] { return second.Run(); }, bestFirst, bestSecond)) return;
  state.counters["first_ms"] = bestFirst * 1e3;
  state.counters["second_ms"] = bestSecond * 1e3;
  state.counters[ratio] = bestFirst / bestSecond;
}

// A copy of a JPEG file with its APP2 segments taken out and, when profile
// is not empty, one put in after SOI that holds it.
bool CopyJpegWithProfile(const std::string& from, const std::string& to, const std::vector<unsigned char>& profile) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (in == nullptr) return false;
  std::vector<unsigned char> bytes;
  unsigned char buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(in);
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
  std::vector<unsigned char> out(bytes.begin(), bytes.begin() + 2);
  if (!profile.empty()) {
    static const char kMark[] = "ICC_PROFILE";
    const size_t length = 2 + sizeof kMark + 2 + profile.size();
    out.insert(out.end(), {0xFF, 0xE2, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)});
    out.insert(out.end(), kMark, kMark + sizeof kMark);
    out.insert(out.end(), {1, 1});
    out.insert(out.end(), profile.begin(), profile.end());
  }
  size_t at = 2;
  // The segments before the first scan, each kept but APP2.
  while (at + 4 <= bytes.size() && bytes[at] == 0xFF && bytes[at + 1] != 0xDA) {
    const size_t length = static_cast<size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    if (bytes[at + 1] != 0xE2) out.insert(out.end(), bytes.begin() + at, bytes.begin() + at + 2 + length);
    at += 2 + length;
  }
  out.insert(out.end(), bytes.begin() + at, bytes.end());
  FILE* file = std::fopen(to.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && written;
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

void BM_CorpusColourOnOverOff(benchmark::State& state) {
  const std::vector<std::string> photos = CorpusPhotos();
  if (photos.empty()) {
    state.SkipWithError("no benchmark corpus: configure with -DGX_BENCH_CORPUS_DIR=<folder of photos>");
    return;
  }
  CHeadlessHost host;
  CCatalogRoad on(photos, 1);
  CCatalogRoad off(photos, 0);
  RunTwoRoads(state, on, off, "on_over_off");
}
BENCHMARK(BM_CorpusColourOnOverOff)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CorpusProfiledOverStripped(benchmark::State& state) {
  const std::vector<std::string> photos = CorpusPhotos();
  if (photos.empty()) {
    state.SkipWithError("no benchmark corpus: configure with -DGX_BENCH_CORPUS_DIR=<folder of photos>");
    return;
  }
  CHeadlessHost host;
  char folder[] = "/tmp/bench_profiled.XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no scratch folder");
    return;
  }
  std::vector<std::string> profiled;
  std::vector<std::string> stripped;
  for (size_t i = 0; i < photos.size(); ++i) {
    profiled.push_back(std::string(folder) + "/p" + std::to_string(i) + ".jpg");
    stripped.push_back(std::string(folder) + "/s" + std::to_string(i) + ".jpg");
    if (!CopyJpegWithProfile(photos[i], profiled.back(), *AdobeRgb1998Profile()) ||
        !CopyJpegWithProfile(photos[i], stripped.back(), {})) {
      state.SkipWithError(("cannot copy " + photos[i]).c_str());
      return;
    }
  }
  {
    CCatalogRoad withProfile(profiled, 1);
    CCatalogRoad withoutProfile(stripped, 1);
    RunTwoRoads(state, withProfile, withoutProfile, "profiled_over_stripped");
  }
  for (size_t i = 0; i < photos.size(); ++i) {
    unlink(profiled[i].c_str());
    unlink(stripped[i].c_str());
  }
  rmdir(folder);
}
BENCHMARK(BM_CorpusProfiledOverStripped)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
