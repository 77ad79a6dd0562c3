// A catalog made again with --update over an unchanged folder, against the
// first run that made it: the corpus (GX_BENCH_CORPUS_DIR) copied ten
// times into one folder, catalogued by glimmerdex-cli as a user runs it
// (default jobs, JPEG thumbnails of one fifth). Each iteration makes the
// catalog afresh, then updates it; the update's time is the benchmark's,
// the first run's and the ratio are counters.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchCorpus.h"
#include "bench/BenchProcess.h"

namespace {
namespace fs = std::filesystem;

constexpr int kCopies = 10;

// A scratch folder with the corpus copied kCopies times, removed at the
// end.
class CCopiedCorpus {
 public:
  CCopiedCorpus() {
    char pattern[] = "/tmp/bench_catalog_update.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    m_root = pattern;
    fs::create_directories(Source());
    for (const std::string& photo : CorpusPhotos()) {
      for (int copy = 0; copy < kCopies; ++copy) {
        fs::copy_file(photo, Source() + "/c" + std::to_string(copy) + "_" + fs::path(photo).filename().string());
        ++m_photos;
      }
    }
  }
  ~CCopiedCorpus() {
    if (!m_root.empty()) fs::remove_all(m_root);
  }
  CCopiedCorpus(const CCopiedCorpus&) = delete;
  CCopiedCorpus& operator=(const CCopiedCorpus&) = delete;

  std::string Source() const { return m_root + "/photos"; }
  std::string Catalog() const { return m_root + "/catalog"; }
  int Photos() const { return m_photos; }

 private:
  std::string m_root;
  int m_photos = 0;
};

void BM_CatalogUpdateOfAnUnchangedFolder(benchmark::State& state) {
  if (SkipWithoutCorpus(state)) return;
  CCopiedCorpus corpus;
  const std::vector<std::string> args = {BenchCliPath(), "catalog", "--yes", "--quiet", "--update",
                                         "-o", corpus.Catalog(), corpus.Source()};
  double first = 0;
  double update = 0;
  for (auto _ : state) {
    fs::remove_all(corpus.Catalog());
    const double start = BenchNow();
    if (BenchRun(args) != 0) {
      state.SkipWithError("the first run failed");
      return;
    }
    const double made = BenchNow();
    if (BenchRun(args) != 0) {
      state.SkipWithError("the update failed");
      return;
    }
    const double updated = BenchNow();
    first += made - start;
    update += updated - made;
    state.SetIterationTime(updated - made);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["photos"] = corpus.Photos();
  state.counters["first_run_s"] = first / runs;
  state.counters["update_s"] = update / runs;
  state.counters["update_share"] = first > 0 ? update / first : 0;
}
BENCHMARK(BM_CatalogUpdateOfAnUnchangedFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
