// The cost of what the catalog reads from each photo's file for its
// metadata (the JPEG head given to exiv2, EXIF, XMP and IPTC parsed),
// beside the thumbnail's read with its reduction to one fifth, over the
// corpus (GX_BENCH_CORPUS_DIR) as it is and with a camera's EXIF (GPS
// too), XMP and IPTC written into each photo. metadata_over_thumbnail is
// the ratio of the two, measured in one run.
#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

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

// Copies of the corpus's photos with a camera's metadata, in a scratch
// folder removed at the end.
class CTaggedCopies {
 public:
  explicit CTaggedCopies(const std::vector<std::string>& photos) {
    char pattern[] = "/tmp/bench_photo_metadata.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    m_folder = pattern;
    for (size_t i = 0; i < photos.size(); ++i) {
      std::ifstream in(photos[i], std::ios::binary);
      const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      auto image = Exiv2::ImageFactory::open(bytes.data(), static_cast<long>(bytes.size()));
      image->readMetadata();
      Exiv2::ExifData& exif = image->exifData();
      exif["Exif.Image.Make"] = "Maker";
      exif["Exif.Image.Model"] = "X100";
      exif["Exif.Photo.DateTimeOriginal"] = "2024:05:01 10:20:30";
      exif["Exif.Photo.ExposureTime"] = "1/250";
      exif["Exif.Photo.FNumber"] = "28/10";
      exif["Exif.Photo.ISOSpeedRatings"] = "200";
      exif["Exif.Photo.FocalLength"] = "23/1";
      exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
      exif["Exif.GPSInfo.GPSLatitude"] = "35/1 40/1 3000/100";
      exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
      exif["Exif.GPSInfo.GPSLongitude"] = "139/1 45/1 0/1";
      Exiv2::XmpData& xmp = image->xmpData();
      xmp["Xmp.dc.title"] = "lang=x-default Title";
      xmp["Xmp.dc.subject"] = "keyword";
      xmp["Xmp.dc.creator"] = "Creator";
      image->iptcData()["Iptc.Application2.Keywords"] = "keyword";
      image->writeMetadata();
      Exiv2::BasicIo& io = image->io();
      io.open();
      std::vector<unsigned char> tagged(static_cast<size_t>(io.size()));
      io.read(tagged.data(), static_cast<long>(tagged.size()));
      io.close();
      const std::string path = m_folder + "/" + std::to_string(i) + ".jpg";
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(tagged.data()),
                                                   static_cast<std::streamsize>(tagged.size()));
      m_photos.push_back(path);
    }
  }
  ~CTaggedCopies() {
    for (const std::string& photo : m_photos) unlink(photo.c_str());
    if (!m_folder.empty()) rmdir(m_folder.c_str());
  }
  const std::vector<std::string>& Photos() const { return m_photos; }

 private:
  std::string m_folder;
  std::vector<std::string> m_photos;
};

void RunMetadata(benchmark::State& state, const std::vector<std::string>& photos) {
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

void BM_PhotoMetadataWholeCorpus(benchmark::State& state) { RunMetadata(state, CorpusPhotos()); }
BENCHMARK(BM_PhotoMetadataWholeCorpus)->Unit(benchmark::kMillisecond);

void BM_PhotoMetadataTaggedCorpus(benchmark::State& state) {
  const CTaggedCopies copies(CorpusPhotos());
  RunMetadata(state, copies.Photos());
}
BENCHMARK(BM_PhotoMetadataTaggedCorpus)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
