// The catalog over many small pictures: µs per picture for a full run at
// one job and at 15, and for an unchanged --update at 15, beside the decode
// floor (libjpeg-turbo decoding every picture in one process, one core)
// and the floor of decoding plus one atomic file write per picture (create,
// write, rename), written both through the descriptor created and by
// reopening the created file with a truncation; and decoding plus the
// write the program makes (an unnamed file linked under its name), on one
// thread and on 15 into one folder, whose directory lock bounds what 15
// jobs can gain (j1_over_j15_bound). The pictures (64 x 48
// JPEGs of a few hundred bytes, each a little different) are made in a
// scratch folder by the benchmark ($TMPDIR or /tmp), once per size.
//
//   build/bench/bench_catalog_scale --benchmark_filter='/20000'
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <jpeglib.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchProcess.h"
#include "bench/DecodeFloor.h"

namespace {
namespace fs = std::filesystem;

constexpr int kJobs = 15;

std::vector<unsigned char> SmallJpeg(int seed) {
  constexpr int kWidth = 64;
  constexpr int kHeight = 48;
  std::vector<unsigned char> pixels(kWidth * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      unsigned char* p = &pixels[(y * kWidth + x) * 3];
      p[0] = static_cast<unsigned char>(x * 4 + seed);
      p[1] = static_cast<unsigned char>(y * 5 + seed / 7);
      p[2] = static_cast<unsigned char>((x + y + seed / 49) * 3);
    }
  }
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &pixels[info.next_scanline * kWidth * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<unsigned char> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

// A scratch folder of count pictures in folders of 1,000 (as a camera
// card's), removed at the end.
class CSmallPictures {
 public:
  explicit CSmallPictures(int count) {
    // In $TMPDIR where set: the file system measured should be the one the
    // catalogs are kept on, not a memory one.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_catalog_scale.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    m_root = pattern;
    for (int i = 0; i < count; ++i) {
      const std::string folder = Source() + "/d" + std::to_string(i / 1000);
      if (i % 1000 == 0) fs::create_directories(folder);
      const std::string path = folder + "/p" + std::to_string(i) + ".jpg";
      const std::vector<unsigned char> bytes = SmallJpeg(i);
      FILE* file = std::fopen(path.c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
      m_paths.push_back(path);
    }
  }
  ~CSmallPictures() {
    if (!m_root.empty()) fs::remove_all(m_root);
  }
  CSmallPictures(const CSmallPictures&) = delete;
  CSmallPictures& operator=(const CSmallPictures&) = delete;

  std::string Source() const { return m_root + "/pictures"; }
  std::string Catalog() const { return m_root + "/catalog"; }
  std::string Scratch() const { return m_root + "/scratch"; }
  const std::vector<std::string>& Paths() const { return m_paths; }

 private:
  std::string m_root;
  std::vector<std::string> m_paths;
};

// Writes bytes to path as an unnamed file of its folder, linked under its
// name once written.
void LinkedWrite(const std::string& folder, const std::string& path, const std::vector<unsigned char>& bytes) {
  const int fd = ::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
  ::write(fd, bytes.data(), bytes.size());
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  ::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
  ::close(fd);
}

// Seconds to decode every picture and write one linked file for each into
// folder, on jobs threads taking the pictures in turn.
double DecodeAndLink(const std::vector<std::string>& paths, const std::string& folder, int jobs,
                     const std::vector<unsigned char>& thumbnail) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::atomic<size_t> next{0};
  auto work = [&] {
    std::vector<unsigned char> row;
    for (size_t i = next++; i < paths.size(); i = next++) {
      DecodeOnly(paths[i], row);
      LinkedWrite(folder, folder + "/t" + std::to_string(i) + ".jpeg", thumbnail);
    }
  };
  const double start = BenchNow();
  std::vector<std::thread> threads;
  for (int j = 0; j < jobs; ++j) threads.emplace_back(work);
  for (std::thread& thread : threads) thread.join();
  const double seconds = BenchNow() - start;
  fs::remove_all(folder);
  return seconds;
}

// Writes bytes to path through a temporary file: created, written (into
// the created descriptor, or reopened with a truncation first), renamed.
void AtomicWrite(const std::string& path, const std::vector<unsigned char>& bytes, bool reopen) {
  const std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (reopen) {
    const int again = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    ::write(again, bytes.data(), bytes.size());
    ::close(again);
  } else {
    ::write(fd, bytes.data(), bytes.size());
  }
  ::close(fd);
  ::rename(temp.c_str(), path.c_str());
}

CSmallPictures& PicturesOf(int count) {
  // One size on disk at a time.
  static int madeCount = 0;
  static std::unique_ptr<CSmallPictures> made;
  if (!made || madeCount != count) {
    made.reset();
    made = std::make_unique<CSmallPictures>(count);
    madeCount = count;
  }
  return *made;
}

double Microseconds(double seconds, int count) { return seconds * 1e6 / count; }

void BM_SmallPictures(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CSmallPictures& pictures = PicturesOf(count);
  const std::vector<std::string> base = {BenchCliPath(), "catalog", "--yes", "--quiet", "-o", pictures.Catalog()};
  auto args = [&](std::vector<std::string> extra) {
    std::vector<std::string> all = base;
    all.insert(all.end(), extra.begin(), extra.end());
    all.push_back(pictures.Source());
    return all;
  };
  double decode = 0, writeOne = 0, writeReopen = 0, link = 0, linkMany = 0, one = 0, many = 0, update = 0;
  std::vector<unsigned char> row;
  const std::vector<unsigned char> thumbnail = SmallJpeg(1);
  for (auto _ : state) {
    double start = BenchNow();
    for (const std::string& path : pictures.Paths()) DecodeOnly(path, row);
    decode += BenchNow() - start;
    for (const bool reopen : {false, true}) {
      fs::remove_all(pictures.Scratch());
      fs::create_directories(pictures.Scratch());
      start = BenchNow();
      int i = 0;
      for (const std::string& path : pictures.Paths()) {
        DecodeOnly(path, row);
        AtomicWrite(pictures.Scratch() + "/t" + std::to_string(i++) + ".jpeg", thumbnail, reopen);
      }
      (reopen ? writeReopen : writeOne) += BenchNow() - start;
    }
    link += DecodeAndLink(pictures.Paths(), pictures.Scratch(), 1, thumbnail);
    linkMany += DecodeAndLink(pictures.Paths(), pictures.Scratch(), kJobs, thumbnail);
    fs::remove_all(pictures.Catalog());
    start = BenchNow();
    if (BenchRun(args({"-j", "1"})) != 0) state.SkipWithError("the run at one job failed");
    one += BenchNow() - start;
    fs::remove_all(pictures.Catalog());
    start = BenchNow();
    if (BenchRun(args({"-j", std::to_string(kJobs)})) != 0) state.SkipWithError("the run at 15 jobs failed");
    many += BenchNow() - start;
    start = BenchNow();
    if (BenchRun(args({"-j", std::to_string(kJobs), "--update"})) != 0) state.SkipWithError("the update failed");
    update += BenchNow() - start;
    state.SetIterationTime(one);
  }
  const int runs = static_cast<int>(state.iterations());
  const int pictureRuns = count * runs;
  state.counters["decode_us"] = Microseconds(decode, pictureRuns);
  state.counters["decode_write_us"] = Microseconds(writeOne, pictureRuns);
  state.counters["decode_write_reopen_us"] = Microseconds(writeReopen, pictureRuns);
  state.counters["decode_link_us"] = Microseconds(link, pictureRuns);
  state.counters["decode_link_j15_us"] = Microseconds(linkMany, pictureRuns);
  state.counters["j1_over_j15_bound"] = link / linkMany;
  state.counters["j1_us"] = Microseconds(one, pictureRuns);
  state.counters["j15_us"] = Microseconds(many, pictureRuns);
  state.counters["update_j15_us"] = Microseconds(update, pictureRuns);
  state.counters["j1_over_decode"] = one / decode;
  state.counters["j1_over_j15"] = one / many;
  state.counters["update_j15_s"] = update / runs;
}
BENCHMARK(BM_SmallPictures)->Arg(2000)->Arg(20000)->Arg(150000)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
