// Writes the seed files of fuzz_heif into a folder: small HEIC pictures of
// 8 and 10 bits, with alpha, turned by rotation and mirror boxes with an
// EXIF block, a 2 x 2 grid, and AVIF pictures of 8 and 12 bits, all made by
// libheif's own encoders (through the tests' fixture). The fuzz build runs
// it; by hand:
//
//   build-fuzz/fuzz/make_heif_seeds DIR
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/HeifFixture.h"

namespace {

bool Save(const std::string& folder, const char* name, const HeifBytes& file) {
  const std::string path = folder + "/" + name;
  FILE* out = std::fopen(path.c_str(), "wb");
  const bool written = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (out && std::fclose(out) != 0) return false;
  if (!written) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return written;
}

HeifSpec Spec(int bits, bool alpha, bool av1, int orientation) {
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::vector<HeifBytes> tiles;
  const bool ok = Save(folder, "plain.heic", EncodeHeif(Spec(8, false, false, 1))) &&
                  Save(folder, "deep-alpha.heic", EncodeHeif(Spec(10, true, false, 1))) &&
                  Save(folder, "turned.heic", EncodeHeif(Spec(8, false, false, 6))) &&
                  Save(folder, "mirrored.heic", EncodeHeif(Spec(8, false, false, 5))) &&
                  Save(folder, "grid.heic", MakeHeifGrid(32, 24, 60, 40, &tiles)) &&
                  Save(folder, "plain.avif", EncodeHeif(Spec(8, false, true, 1))) &&
                  Save(folder, "deep-alpha.avif", EncodeHeif(Spec(12, true, true, 3)));
  return ok ? 0 : 1;
}
