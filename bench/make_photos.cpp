// Writes photo-like JPEG files for bench/stop-latency.sh: smooth colour
// fields under fine grain, so that they compress and decode about as
// camera photographs do. Not a benchmark of its own.
//
//   build/bench/bench_make_photos COUNT WIDTH HEIGHT FOLDER [FIRST]
//
// Writes FOLDER/big<FIRST>.jpg to FOLDER/big<FIRST+COUNT-1>.jpg (FIRST: 0
// unless given), quality 90, 4:2:0; each photo's colours differ.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {
bool WritePhoto(const std::string& path, int width, int height, unsigned seed) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(3 * static_cast<size_t>(width));
  unsigned noise = seed * 2654435761u + 1;
  const double phase = seed * 0.7;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width;
      const double v = static_cast<double>(y) / height;
      for (int c = 0; c < 3; ++c) {
        noise = noise * 1664525u + 1013904223u;
        const double field = 128 + 90 * std::sin(6.0 * u + 4.0 * v + phase + 2.1 * c) * std::cos(5.0 * v - 3.0 * u);
        const int value = static_cast<int>(field) + static_cast<int>(noise >> 28) - 8;
        row[3 * static_cast<size_t>(x) + static_cast<size_t>(c)] =
            static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(file) == 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: bench_make_photos COUNT WIDTH HEIGHT FOLDER [FIRST]\n");
    return 2;
  }
  const int count = std::atoi(argv[1]);
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  const int first = argc == 6 ? std::atoi(argv[5]) : 0;
  if (count <= 0 || width <= 0 || height <= 0 || first < 0) return 2;
  for (int i = first; i < first + count; ++i) {
    const std::string path = std::string(argv[4]) + "/big" + std::to_string(i) + ".jpg";
    if (!WritePhoto(path, width, height, static_cast<unsigned>(i))) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
