// The benchmark corpus of photographs (GX_BENCH_CORPUS_DIR, see
// bench/README.md), shared by the photo benchmarks.
#pragma once

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// The corpus's JPEG files in name order; empty without a corpus.
inline std::vector<std::string> CorpusPhotos() {
  std::vector<std::string> photos;
  const std::string dir = GX_BENCH_CORPUS_DIR;
  if (dir.empty()) return photos;
  DIR* folder = opendir(dir.c_str());
  if (folder == nullptr) return photos;
  while (dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) photos.push_back(dir + "/" + name);
  }
  closedir(folder);
  std::sort(photos.begin(), photos.end());
  return photos;
}

// Width times height of a JPEG file from its header, 0 when unreadable.
inline long long JpegArea(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, f);
  jpeg_read_header(&info, TRUE);
  const long long area = static_cast<long long>(info.image_width) * info.image_height;
  jpeg_destroy_decompress(&info);
  std::fclose(f);
  return area;
}

// The largest photo of the corpus, or "" without a corpus.
inline const std::string& LargestPhoto() {
  static const std::string path = [] {
    std::string best;
    long long bestArea = 0;
    for (const std::string& photo : CorpusPhotos()) {
      const long long area = JpegArea(photo);
      if (area > bestArea) bestArea = area, best = photo;
    }
    return best;
  }();
  return path;
}

// Marks a benchmark skipped, saying why, when there is no corpus.
inline bool SkipWithoutCorpus(benchmark::State& state) {
  if (!LargestPhoto().empty()) return false;
  state.SkipWithError("no benchmark corpus: configure with -DGX_BENCH_CORPUS_DIR=<folder of photos>");
  return true;
}
