// Writes the seed files of fuzz_jxl into a folder: small JPEG XL pictures,
// lossless and lossy, 8 and 16 bits, gray, alpha, a stored orientation, a
// named colour space and an animation, all made by libjxl's own encoder
// (through the tests' fixture). The fuzz build runs it; by hand:
//
//   build-fuzz/fuzz/make_jxl_seeds DIR
#include <cstdio>
#include <string>

#include "tests/support/JxlFixture.h"

namespace {

bool Save(const std::string& folder, const char* name, const JxlBytes& file) {
  const std::string path = folder + "/" + name;
  FILE* out = std::fopen(path.c_str(), "wb");
  const bool written = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (out && std::fclose(out) != 0) return false;
  if (!written) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  JxlSpec spec;
  spec.width = 40;
  spec.height = 30;
  bool ok = Save(folder, "lossless.jxl", EncodeJxl(spec));
  spec.lossless = false;
  ok = ok && Save(folder, "lossy.jxl", EncodeJxl(spec));
  spec.displayP3 = true;
  spec.orientation = 6;
  ok = ok && Save(folder, "lossy-p3-turned.jxl", EncodeJxl(spec));
  spec = JxlSpec();
  spec.bits = 16;
  spec.alpha = true;
  ok = ok && Save(folder, "deep-alpha.jxl", EncodeJxl(spec));
  spec = JxlSpec();
  spec.gray = true;
  spec.orientation = 3;
  ok = ok && Save(folder, "gray-turned.jxl", EncodeJxl(spec));
  spec = JxlSpec();
  spec.animated = true;
  ok = ok && Save(folder, "animated.jxl", EncodeJxl(spec));
  return ok ? 0 : 1;
}
