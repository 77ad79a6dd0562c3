// Writes the seed files of one fuzzer into a folder, made by the format's
// own encoder through the tests' fixtures. The fuzz build runs it for each
// fuzzer that has no checked-in seeds; by hand:
//
//   build-fuzz/fuzz/make_seeds fuzz_heif DIR
//
// fuzz_heif: small HEIC pictures of 8 and 10 bits, with alpha, turned by
// rotation and mirror boxes with an EXIF block, a 2 x 2 grid, and AVIF
// pictures of 8 and 12 bits. fuzz_jxl: JPEG XL pictures, lossless and
// lossy, 8 and 16 bits, gray, alpha, a stored orientation, a named colour
// space and an animation.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/HeifFixture.h"
#include "tests/support/JxlFixture.h"

namespace {

using Seed = std::pair<const char*, std::vector<unsigned char>>;

HeifSpec Heif(int bits, bool alpha, bool av1, int orientation) {
  HeifSpec spec;
  spec.width = 40;
  spec.height = 30;
  spec.bits = bits;
  spec.alpha = alpha;
  spec.av1 = av1;
  spec.orientation = orientation;
  spec.exifOrientation = orientation == 1 ? 0 : orientation;
  return spec;
}

std::vector<Seed> HeifSeeds() {
  std::vector<HeifBytes> tiles;
  return {{"plain.heic", EncodeHeif(Heif(8, false, false, 1))},
          {"deep-alpha.heic", EncodeHeif(Heif(10, true, false, 1))},
          {"turned.heic", EncodeHeif(Heif(8, false, false, 6))},
          {"mirrored.heic", EncodeHeif(Heif(8, false, false, 5))},
          {"grid.heic", MakeHeifGrid(32, 24, 60, 40, &tiles)},
          {"plain.avif", EncodeHeif(Heif(8, false, true, 1))},
          {"deep-alpha.avif", EncodeHeif(Heif(12, true, true, 3))}};
}

std::vector<Seed> JxlSeeds() {
  std::vector<Seed> seeds;
  JxlSpec spec;
  spec.width = 40;
  spec.height = 30;
  seeds.emplace_back("lossless.jxl", EncodeJxl(spec));
  spec.lossless = false;
  seeds.emplace_back("lossy.jxl", EncodeJxl(spec));
  spec.displayP3 = true;
  spec.orientation = 6;
  seeds.emplace_back("lossy-p3-turned.jxl", EncodeJxl(spec));
  spec = JxlSpec();
  spec.bits = 16;
  spec.alpha = true;
  seeds.emplace_back("deep-alpha.jxl", EncodeJxl(spec));
  spec = JxlSpec();
  spec.gray = true;
  spec.orientation = 3;
  seeds.emplace_back("gray-turned.jxl", EncodeJxl(spec));
  spec = JxlSpec();
  spec.animated = true;
  seeds.emplace_back("animated.jxl", EncodeJxl(spec));
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  const bool heif = argc == 3 && std::strcmp(argv[1], "fuzz_heif") == 0;
  if (argc != 3 || (!heif && std::strcmp(argv[1], "fuzz_jxl") != 0)) {
    std::fprintf(stderr, "usage: %s fuzz_heif|fuzz_jxl FOLDER\n", argv[0]);
    return 2;
  }
  for (const Seed& seed : heif ? HeifSeeds() : JxlSeeds()) {
    const std::string path = std::string(argv[2]) + "/" + seed.first;
    FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(seed.second.data(), 1, seed.second.size(), out) == seed.second.size();
    if (!out || std::fclose(out) != 0 || !written) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
