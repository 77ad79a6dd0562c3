/* Writes the PNM seed files of fuzz_pnm into a folder: bitmaps (P1, P4),
 * gray maps (P2, P5) and pixel maps (P3, P6), text and binary, at maximum
 * values of one byte and of two (1, 15, 255, 1000, 65535), with comments
 * and spare white space in the headers. No library on the build machine
 * writes them, and the format is a few lines of text.
 *
 * The build makes and runs it (fuzz/CMakeLists.txt); by hand:
 *   cc fuzz/seeds/make_pnm_seeds.c -o /tmp/make_pnm_seeds
 *   /tmp/make_pnm_seeds FOLDER
 */
#include <stdio.h>

#include "SeedMaker.h"

enum { kWidth = 13, kHeight = 9 };

struct Seed {
  int kind;     /* 1 to 6: the magic number P1 .. P6 */
  unsigned max; /* maximum value (not for bitmaps) */
};

static const struct Seed kSeeds[] = {
    {1, 1},    {4, 1},     {2, 1},   {2, 15},  {2, 255}, {2, 1000}, {2, 65535}, {5, 1},     {5, 15},
    {5, 255},  {5, 1000},  {5, 65535}, {3, 15}, {3, 255}, {3, 65535}, {6, 15}, {6, 255}, {6, 1000}, {6, 65535},
};

static unsigned Value(int x, int y, int c, unsigned max) {
  return (unsigned)(x * 17 + y * 29 + c * 83 + (x * y) % 11) % (max + 1);
}

static int WriteSeed(const char* folder, const struct Seed* s) {
  const char* extension = s->kind == 1 || s->kind == 4 ? "pbm" : s->kind == 2 || s->kind == 5 ? "pgm" : "ppm";
  char path[4096];
  snprintf(path, sizeof path, "%s/p%d-max%u.%s", folder, s->kind, s->max, extension);
  FILE* file = fopen(path, "wb");
  if (!file) return 0;
  const int bitmap = s->kind == 1 || s->kind == 4;
  const int channels = s->kind == 3 || s->kind == 6 ? 3 : 1;
  const int binary = s->kind >= 4;
  fprintf(file, "P%d\n# a seed of fuzz_pnm\n%d  %d\n", s->kind, kWidth, kHeight);
  if (!bitmap) fprintf(file, "%u\n", s->max);
  for (int y = 0; y < kHeight; ++y) {
    if (bitmap && binary) {
      unsigned char bits = 0;
      for (int x = 0; x < kWidth; ++x) {
        bits = (unsigned char)(bits | (Value(x, y, 0, 1) << (7 - x % 8)));
        if (x % 8 == 7 || x == kWidth - 1) {
          fputc(bits, file);
          bits = 0;
        }
      }
      continue;
    }
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < channels; ++c) {
        const unsigned v = Value(x, y, c, s->max);
        if (!binary) {
          fprintf(file, "%u%c", v, x == kWidth - 1 && c == channels - 1 ? '\n' : ' ');
        } else if (s->max > 255) {
          fputc((int)(v >> 8), file);
          fputc((int)(v & 0xFF), file);
        } else {
          fputc((int)v, file);
        }
      }
    }
  }
  return fclose(file) == 0;
}

static int WriteSeedAt(const char* folder, size_t index) { return WriteSeed(folder, &kSeeds[index]); }

int main(int argc, char** argv) { return SeedMakerMain(argc, argv, sizeof kSeeds / sizeof kSeeds[0], WriteSeedAt); }
