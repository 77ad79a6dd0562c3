// A catalog made again with --update over an unchanged folder, against the
// first run that made it: the corpus (GX_BENCH_CORPUS_DIR) copied ten
// times into one folder, catalogued by glimmerdex-cli as a user runs it
// (default jobs, JPEG thumbnails of one fifth). Each iteration makes the
// catalog afresh, then updates it; the update's time is the benchmark's,
// the first run's and the ratio are counters.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchCorpus.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr int kCopies = 10;

// Monotonic seconds (<chrono> cannot be compiled for the Shift-JIS
// execution character set).
double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The command-line program of this build: <build>/glimmerdex/glimmerdex-cli
// beside <build>/bench/.
std::string CliPath() {
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "glimmerdex" / "glimmerdex-cli").string();
}

// The program's exit status, or -1 when it did not run to its end.
int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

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
  const std::vector<std::string> args = {CliPath(), "catalog", "--yes", "--quiet", "--update",
                                         "-o", corpus.Catalog(), corpus.Source()};
  double first = 0;
  double update = 0;
  for (auto _ : state) {
    fs::remove_all(corpus.Catalog());
    const double start = Now();
    if (Run(args) != 0) {
      state.SkipWithError("the first run failed");
      return;
    }
    const double made = Now();
    if (Run(args) != 0) {
      state.SkipWithError("the update failed");
      return;
    }
    const double updated = Now();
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
