// A catalog's move (--copy-sources --delete-sources) and the read that
// checks each copy byte for byte just before its source is deleted.
//
// BM_MoveFileSteps: the file steps of a move of the corpus (GX_BENCH_CORPUS_DIR,
// or without it 22 files of 4 MiB): copy, then delete, with the check
// between (check:1) or without it (check:0); the files are in the page
// cache, as they are right after a copy. BM_CatalogMove: glimmerdex-cli's
// whole move of the corpus, thumbnails included, with the check's own time
// over the same files as a counter and its share of the move.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchCorpus.h"
#include "bench/BenchProcess.h"
#include "platform/files/FileSystem.h"

namespace {
namespace fs = std::filesystem;

constexpr int kSyntheticFiles = 22;
constexpr size_t kSyntheticBytes = 4u << 20;

// A scratch folder with the pictures to move (the corpus, or files of
// synthetic bytes), staged again for each round; removed at the end.
class CMoveFolder {
 public:
  explicit CMoveFolder(bool corpusOnly) {
    char pattern[] = "/tmp/bench_move.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    m_root = pattern;
    m_originals = CorpusPhotos();
    if (m_originals.empty() && !corpusOnly) {
      fs::create_directories(m_root + "/synthetic");
      std::vector<char> bytes(kSyntheticBytes);
      for (int i = 0; i < kSyntheticFiles; ++i) {
        for (size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<char>((at * 2654435761u + i) >> 13);
        const std::string path = m_root + "/synthetic/p" + std::to_string(i) + ".jpg";
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        m_originals.push_back(path);
      }
    }
    for (const std::string& original : m_originals) m_bytes += static_cast<long long>(fs::file_size(original));
  }
  ~CMoveFolder() {
    if (!m_root.empty()) fs::remove_all(m_root);
  }
  CMoveFolder(const CMoveFolder&) = delete;
  CMoveFolder& operator=(const CMoveFolder&) = delete;

  // The sources afresh, the save folder empty.
  void Stage() {
    fs::remove_all(Source());
    fs::remove_all(Save());
    fs::create_directories(Source());
    fs::create_directories(Save());
    for (const std::string& original : m_originals) {
      fs::copy_file(original, Source() + "/" + fs::path(original).filename().string());
    }
  }
  std::string Source() const { return m_root + "/card"; }
  std::string Save() const { return m_root + "/catalog"; }
  const std::vector<std::string>& Originals() const { return m_originals; }
  std::string Name(size_t i) const { return fs::path(m_originals[i]).filename().string(); }
  long long Bytes() const { return m_bytes; }

 private:
  std::string m_root;
  std::vector<std::string> m_originals;
  long long m_bytes = 0;
};

void BM_MoveFileSteps(benchmark::State& state) {
  const bool check = state.range(0) != 0;
  CMoveFolder folder(false);
  for (auto _ : state) {
    state.PauseTiming();
    folder.Stage();
    state.ResumeTiming();
    for (size_t i = 0; i < folder.Originals().size(); ++i) {
      const CString source((folder.Source() + "/" + folder.Name(i)).c_str());
      const CString copy((folder.Save() + "/" + folder.Name(i)).c_str());
      CopyFileTo(source, copy);
      if (check && !HaveSameBytes(source, copy)) {
        state.SkipWithError("a copy differs");
        return;
      }
      DeleteFileAt(source);
    }
  }
  state.SetBytesProcessed(state.iterations() * folder.Bytes());
  state.counters["files"] = static_cast<double>(folder.Originals().size());
}
BENCHMARK(BM_MoveFileSteps)->ArgName("check")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CatalogMove(benchmark::State& state) {
  if (SkipWithoutCorpus(state)) return;
  CMoveFolder folder(true);
  double checking = 0;
  double moving = 0;
  for (auto _ : state) {
    folder.Stage();
    // The check's read over the same files, as warm as the move finds them.
    const double start = BenchNow();
    for (size_t i = 0; i < folder.Originals().size(); ++i) {
      const CString staged((folder.Source() + "/" + folder.Name(i)).c_str());
      benchmark::DoNotOptimize(HaveSameBytes(CString(folder.Originals()[i].c_str()), staged));
    }
    const double checked = BenchNow();
    if (BenchRun({BenchCliPath(), "catalog", "--yes", "--quiet", "--copy-sources", "--delete-sources", "-o", folder.Save(),
             folder.Source()}) != 0) {
      state.SkipWithError("the move failed");
      return;
    }
    const double moved = BenchNow();
    checking += checked - start;
    moving += moved - checked;
    state.SetIterationTime(moved - checked);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["photos"] = static_cast<double>(folder.Originals().size());
  state.counters["check_s"] = checking / runs;
  state.counters["move_s"] = moving / runs;
  state.counters["check_share"] = moving > 0 ? checking / moving : 0;
}
BENCHMARK(BM_CatalogMove)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace

BENCHMARK_MAIN();
