// gx_gallery_tree FOLDER: writes the photo tree the gallery check catalogs.
// 300 JPEG photos in 12 folders three levels deep, landscape and portrait,
// most of 1600 x 1200, some of 3200 x 2400, one of 6000 x 4000 and two
// small ones; each drawn as a landscape (sky, clouds, hills, ground or
// water, sensor grain) so that its file is as large as a camera's. The
// photos carry EXIF dates, cameras and GPS positions, XMP titles and
// keywords (a few without a date or a position), some a caption beside them
// (NAME.txt) and some folders an album.txt. The same folder name always
// gives the same bytes and modification times, so that catalogs of two
// builds can be compared file by file.
//
// It prints one line per fact the check needs: "LARGE <path>" (the large
// photo), "FOLDER <path> <photos>" for each folder, "KEYWORD <word> <path>"
// (a keyword only that photo has), all relative to FOLDER.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/JpegFixture.h"
#include "tests/support/MetadataFixture.h"

namespace fs = std::filesystem;

namespace {

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
// A value in [0, 1) for a lattice point of a noise layer.
double Lattice(uint32_t seed, int x, int y) {
  return Hash(seed ^ Hash(static_cast<uint32_t>(x) * 73856093U ^ Hash(static_cast<uint32_t>(y) * 19349663U))) /
         4294967296.0;
}
double Smooth(double t) { return t * t * (3 - 2 * t); }
double ValueNoise(uint32_t seed, double x, double y) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const double fx = Smooth(x - ix), fy = Smooth(y - iy);
  const double a = Lattice(seed, ix, iy), b = Lattice(seed, ix + 1, iy);
  const double c = Lattice(seed, ix, iy + 1), d = Lattice(seed, ix + 1, iy + 1);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}
// Fractal noise in [0, 1): octaves of value noise, each twice as fine.
double Fractal(uint32_t seed, double x, double y, int octaves) {
  double sum = 0, weight = 0.5, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * ValueNoise(seed + static_cast<uint32_t>(o) * 101U, x, y);
    total += weight;
    x *= 2.03;
    y *= 2.03;
    weight *= 0.5;
  }
  return sum / total;
}

unsigned char Clamp(double v) { return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v); }

struct Rgb {
  double r, g, b;
};
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// A landscape of width x height: the sky over a far and a near ridge, and
// below them ground or (water) a sea. Noise is scaled to the picture, so
// that a large photo shows the same scene with finer detail.
JpegFixture Landscape(int width, int height, uint32_t seed, bool water) {
  JpegFixture f;
  f.width = width;
  f.height = height;
  f.subsampled = true;
  f.quality = 92;
  const double scale = 8.0 / width;  // noise cells across the picture
  const double horizon = height * (0.45 + 0.2 * Lattice(seed, 1, 2));
  std::vector<double> far(static_cast<size_t>(width)), near(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) {
    far[static_cast<size_t>(x)] = horizon - height * 0.25 * Fractal(seed + 7, x * scale * 0.6, 0.5, 8);
    near[static_cast<size_t>(x)] = horizon - height * 0.12 * Fractal(seed + 9, x * scale * 1.3, 3.5, 8) + height * 0.05;
  }
  const Rgb skyTop{40 + 30 * Lattice(seed, 3, 3), 80 + 40 * Lattice(seed, 4, 4), 170 + 50 * Lattice(seed, 5, 5)};
  const Rgb skyLow{200, 210 + 20 * Lattice(seed, 6, 6), 230};
  const Rgb farHill{90, 110, 140}, nearHill{50 + 40 * Lattice(seed, 7, 7), 80, 40};
  const Rgb grass{70, 120 + 30 * Lattice(seed, 8, 8), 50}, soil{120, 95, 60}, sea{30, 70, 110};
  f.rows = [=](int y, unsigned char* row) {
    for (int x = 0; x < width; ++x) {
      const double nx = x * scale, ny = y * scale;
      Rgb c;
      if (y < far[static_cast<size_t>(x)] && (water || y < near[static_cast<size_t>(x)])) {
        c = Mix(skyTop, skyLow, std::pow(y / horizon, 1.5));
        const double cloud = Fractal(seed + 11, nx * 0.8, ny * 2.0, 7);
        if (cloud > 0.55) c = Mix(c, Rgb{245, 245, 248}, std::min(1.0, (cloud - 0.55) * 4));
      } else if (y < horizon || (!water && y < near[static_cast<size_t>(x)])) {
        const double shade = Fractal(seed + 13, nx * 3, ny * 3, 6);
        c = Mix(farHill, Rgb{60, 70, 90}, shade);
      } else if (water) {
        const double wave = Fractal(seed + 17, nx * 1.5, ny * 12, 6);
        c = Mix(sea, Rgb{150, 180, 200}, wave * wave);
      } else {
        const double patch = Fractal(seed + 19, nx * 2, ny * 2, 8);
        c = Mix(y < near[static_cast<size_t>(x)] + height * 0.03 ? nearHill : grass, soil, patch * patch);
      }
      // Sensor grain, as a camera's picture has.
      const double grain = (Lattice(seed + 23, x, y) - 0.5) * 24;
      row[3 * x] = Clamp(c.r + grain);
      row[3 * x + 1] = Clamp(c.g + grain);
      row[3 * x + 2] = Clamp(c.b + grain);
    }
  };
  return f;
}

struct Folder {
  const char* path;
  const char* theme;    // keyword every photo of the folder has
  const char* subject;  // the titles' words
  double latitude, longitude;
  bool water;
};
// Twelve folders, three levels deep; folders of the first and second
// level hold photos as well as folders.
const Folder kFolders[] = {
    {"Coast", "coast", "Shore", 43.30, -8.40, true},
    {"Coast/Harbour", "harbour", "Harbour", 43.37, -8.39, true},
    {"Coast/Harbour/Night boats", "boats", "Boats", 43.36, -8.41, true},
    {"Coast/Cliffs", "cliffs", "Cliffs", 43.55, -8.10, true},
    {"Mountains", "mountains", "Ridge", 46.55, 7.98, false},
    {"Mountains/Alps", "alps", "Peak", 46.02, 7.75, false},
    {"Mountains/Alps/Glacier", "glacier", "Glacier", 45.93, 7.87, false},
    {"Mountains/Forest trail", "forest", "Trail", 47.10, 8.20, false},
    {"City", "city", "Street", 35.68, 139.76, false},
    {"City/Old town", "oldtown", "Lane", 35.01, 135.77, false},
    {"City/Old town/Market", "market", "Stall", 35.00, 135.76, false},
    {"City/Station", "station", "Platform", 34.70, 135.50, false},
};
const int kPhotosPerFolder = 25;

std::string Rational(double value, int denominator) {
  return std::to_string(static_cast<long long>(std::lround(value * denominator))) + "/" + std::to_string(denominator);
}
// A coordinate as EXIF writes it: degrees, minutes and seconds.
std::string Dms(double value) {
  value = std::fabs(value);
  const int degrees = static_cast<int>(value);
  const double minutes = (value - degrees) * 60;
  const int wholeMinutes = static_cast<int>(minutes);
  return std::to_string(degrees) + "/1 " + std::to_string(wholeMinutes) + "/1 " +
         Rational((minutes - wholeMinutes) * 60, 100);
}

void WriteFile(const fs::path& path, const std::string& bytes, std::time_t when) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  out.close();
  if (!out) {
    std::fprintf(stderr, "gx_gallery_tree: cannot write %s\n", path.c_str());
    std::exit(1);
  }
  // Fixed times: an update run sees a changed file only where it changed.
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

struct Photo {
  fs::path path;
  JpegFixture drawing;
  PhotoTags tags;
  std::time_t when;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gx_gallery_tree FOLDER\n");
    return 2;
  }
  const fs::path top = argv[1];
  const std::time_t stamp = 1704067200;  // 2024-01-01 00:00 UTC
  std::vector<Photo> photos;
  int number = 0;
  for (const Folder& folder : kFolders) {
    const fs::path dir = top / folder.path;
    fs::create_directories(dir);
    for (int i = 0; i < kPhotosPerFolder; ++i, ++number) {
      const uint32_t seed = Hash(static_cast<uint32_t>(number) + 1);
      const bool portrait = number % 5 == 1 || number % 5 == 3;
      int width = 1600, height = 1200;
      if (number % 8 == 5) width = 3200, height = 2400;
      std::string name = "IMG_" + std::to_string(4000 + number) + ".jpg";
      if (number == 150) {
        width = 6000, height = 4000, name = "DSC_6000.jpg";
        std::printf("LARGE %s/%s\n", folder.path, name.c_str());
      }
      // Two photos stand up by their orientation tag rather than their pixels.
      const bool turned = number == 60 || number == 200;
      if (portrait && !turned && number != 150) std::swap(width, height);
      if (number == 40) width = 320, height = 240;  // smaller than a 2x thumbnail
      if (number == 41) width = 240, height = 320;
      PhotoTags tags;
      tags.exif = {{"Exif.Image.Make", "Maker"},
                   {"Exif.Image.Model", number % 3 ? "Maker Z6" : "Maker A7"},
                   {"Exif.Photo.ExposureTime", "1/" + std::to_string(60 << (number % 5))},
                   {"Exif.Photo.FNumber", Rational(2.8 + number % 4, 10)},
                   {"Exif.Photo.ISOSpeedRatings", std::to_string(100 << (number % 4))},
                   {"Exif.Photo.FocalLength", std::to_string(24 + number % 50) + "/1"}};
      if (turned) tags.exif.push_back({"Exif.Image.Orientation", "6"});
      // A date for all but every 37th; the list sorted by date differs
      // from the list by name (dates run backwards within a folder).
      if (number % 37 != 36) {
        const std::time_t taken = 1680307200 + static_cast<std::time_t>(number / kPhotosPerFolder) * 86400 * 20 +
                                  static_cast<std::time_t>(kPhotosPerFolder - i) * 3671;
        char date[32];
        std::strftime(date, sizeof date, "%Y:%m:%d %H:%M:%S", std::gmtime(&taken));
        tags.exif.push_back({"Exif.Photo.DateTimeOriginal", date});
      }
      if (number % 10 != 9) {
        const double latitude = folder.latitude + 0.001 * i, longitude = folder.longitude - 0.001 * i;
        tags.exif.push_back({"Exif.GPSInfo.GPSLatitudeRef", latitude < 0 ? "S" : "N"});
        tags.exif.push_back({"Exif.GPSInfo.GPSLatitude", Dms(latitude)});
        tags.exif.push_back({"Exif.GPSInfo.GPSLongitudeRef", longitude < 0 ? "W" : "E"});
        tags.exif.push_back({"Exif.GPSInfo.GPSLongitude", Dms(longitude)});
      }
      // Titles, one with the characters a page must escape; keywords: the
      // folder's, one shared across folders and one of this photo alone.
      std::string title = std::string(folder.subject) + " " + std::to_string(i + 1);
      if (number % 11 == 0) title += " & \"friends\" <at> dusk";
      if (number % 13 != 12) tags.xmp.push_back({"Xmp.dc.title", "lang=x-default " + title});
      tags.xmp.push_back({"Xmp.dc.description", "lang=x-default A view of the " + std::string(folder.theme)});
      const std::string own = "shot" + std::to_string(4000 + number);
      for (const std::string& word : {std::string(folder.theme), std::string(i % 2 ? "summer" : "winter"), own}) {
        tags.xmp.push_back({"Xmp.dc.subject", word});
      }
      if (i == 3) std::printf("KEYWORD %s %s/%s\n", own.c_str(), folder.path, name.c_str());
      const std::time_t when = stamp + number * 60;
      photos.push_back({dir / name, Landscape(width, height, seed, folder.water), tags, when});
      // Captions beside every sixth photo, in UTF-8: Japanese, markup
      // characters and a dash Shift-JIS has no code for.
      if (number % 6 == 2) {
        std::string caption = "\xE5\xA4\x95\xE6\x9A\xAE\xE3\x82\x8C " + std::to_string(number) + " <b>&amp;</b>";
        if (number % 12 == 2) caption += " \xE2\x80\x94 fin";
        WriteFile(dir / (name + ".txt"), caption + "\n", when);
      }
    }
    std::printf("FOLDER %s %d\n", folder.path, kPhotosPerFolder);
  }
  // Album files: a Japanese title with a cover; a title with markup and an
  // unknown line; a cover naming no file of its folder.
  WriteFile(top / "Coast/album.txt",
            "title=\xE6\xB5\xB7\xE8\xBE\xBA\xE3\x81\xAE\xE5\x86\x99\xE7\x9C\x9F\n"
            "description=Shores, harbours & cliffs of the north\ncover=IMG_4007.jpg\n",
            stamp);
  WriteFile(top / "Mountains/Alps/Glacier/album.txt",
            "# written by hand\ntitle=Glacier <ice> & \"snow\"\nauthor=someone\ndescription=Above 3000 m\n"
            "cover=DSC_6000.jpg\n",
            stamp);
  WriteFile(top / "City/Old town/Market/album.txt", "title=Market\ncover=missing.jpg\n", stamp);

  // The photos are drawn on a few threads; exiv2 writes one at a time (its
  // XMP parser is not safe to run from several threads).
  std::atomic<size_t> next{0};
  std::mutex exiv2;
  std::vector<std::thread> workers;
  const unsigned count = std::max(1U, std::min(8U, std::thread::hardware_concurrency()));
  for (unsigned w = 0; w < count; ++w) {
    workers.emplace_back([&] {
      for (size_t at; (at = next++) < photos.size();) {
        const Photo& photo = photos[at];
        const std::vector<unsigned char> pixels = MakeJpeg(photo.drawing);
        std::vector<unsigned char> bytes;
        {
          const std::lock_guard<std::mutex> lock(exiv2);
          bytes = WithMetadata(pixels, photo.tags);
        }
        WriteFile(photo.path, std::string(bytes.begin(), bytes.end()), photo.when);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  return 0;
}
