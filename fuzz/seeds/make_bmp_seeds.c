/* Writes the BMP seed files of fuzz_bmp into a folder: every road of the
 * reader. Windows headers of 40, 52, 56, 108 and 124 bytes and the OS/2
 * one; 1, 4, 8, 16, 24 and 32 bits, bottom up and top down, a short colour
 * table; bit fields (5-6-5, 4-4-4, 10-10-10, with an alpha mask); run
 * lengths of 8 and 4 bits with literal runs, moves within and over rows,
 * rows left to their end and an early end of the picture. No library on
 * the build machine writes BMP run lengths or bit fields, so the bytes are
 * laid out here.
 *
 * The build makes and runs it (fuzz/CMakeLists.txt); by hand:
 *   cc fuzz/seeds/make_bmp_seeds.c -o /tmp/make_bmp_seeds
 *   /tmp/make_bmp_seeds FOLDER
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "SeedMaker.h"

enum { kWidth = 21, kHeight = 11 };
enum { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

struct Seed {
  const char* name;
  uint32_t headerSize; /* 12 (OS/2), 40, 52, 56, 108, 124 */
  int bits;
  uint32_t compression;
  int topDown;
  uint32_t colours;   /* entries of the colour table (0: all) */
  uint32_t masks[4];  /* red, green, blue, alpha */
  int moves;          /* run lengths: moves and an early end */
};

static const struct Seed kSeeds[] = {
    {"os2-8.bmp", 12, 8, kRgb, 0, 0, {0}, 0},
    {"os2-24.bmp", 12, 24, kRgb, 0, 0, {0}, 0},
    {"mono.bmp", 40, 1, kRgb, 0, 0, {0}, 0},
    {"four-bit.bmp", 40, 4, kRgb, 0, 0, {0}, 0},
    {"eight-bit-short-table.bmp", 40, 8, kRgb, 0, 20, {0}, 0},
    {"eight-bit-top-down.bmp", 40, 8, kRgb, 1, 0, {0}, 0},
    {"rgb555.bmp", 40, 16, kRgb, 0, 0, {0}, 0},
    {"rgb24.bmp", 40, 24, kRgb, 0, 0, {0}, 0},
    {"rgb24-top-down.bmp", 40, 24, kRgb, 1, 0, {0}, 0},
    {"rgb32.bmp", 40, 32, kRgb, 0, 0, {0}, 0},
    {"bitfields-565.bmp", 40, 16, kBitFields, 0, 0, {0xF800, 0x07E0, 0x001F, 0}, 0},
    {"bitfields-32.bmp", 40, 32, kBitFields, 0, 0, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, 0},
    {"bitfields-101010.bmp", 52, 32, kBitFields, 0, 0, {0x3FF00000, 0x000FFC00, 0x000003FF, 0}, 0},
    {"alpha-bitfields.bmp", 56, 32, kAlphaBitFields, 0, 0, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 0},
    {"v4-bitfields-444.bmp", 108, 16, kBitFields, 0, 0, {0x0F00, 0x00F0, 0x000F, 0xF000}, 0},
    {"v5-eight-bit.bmp", 124, 8, kRgb, 0, 0, {0}, 0},
    {"v5-bitfields-top-down.bmp", 124, 16, kBitFields, 1, 0, {0x7C00, 0x03E0, 0x001F, 0}, 0},
    {"rle8.bmp", 40, 8, kRle8, 0, 0, {0}, 0},
    {"rle8-moves.bmp", 40, 8, kRle8, 0, 0, {0}, 1},
    {"rle8-top-down.bmp", 40, 8, kRle8, 1, 0, {0}, 0},
    {"rle4.bmp", 40, 4, kRle4, 0, 0, {0}, 0},
    {"rle4-moves.bmp", 40, 4, kRle4, 0, 0, {0}, 1},
    {"v5-rle8.bmp", 124, 8, kRle8, 0, 0, {0}, 0},
};

struct Buffer {
  unsigned char* bytes;
  size_t size, capacity;
};

static void Add(struct Buffer* b, const void* data, size_t n) {
  if (b->size + n > b->capacity) {
    b->capacity = (b->size + n) * 2;
    b->bytes = realloc(b->bytes, b->capacity);
    if (!b->bytes) exit(1);
  }
  memcpy(b->bytes + b->size, data, n);
  b->size += n;
}
static void U8(struct Buffer* b, unsigned v) {
  const unsigned char byte = (unsigned char)v;
  Add(b, &byte, 1);
}
static void Le16(struct Buffer* b, unsigned v) {
  U8(b, v & 0xFF);
  U8(b, (v >> 8) & 0xFF);
}
static void Le32(struct Buffer* b, uint32_t v) {
  Le16(b, v & 0xFFFF);
  Le16(b, v >> 16);
}

/* The palette index or 0xRRGGBB of pixel (x, y), y counted from the top. */
static uint32_t Pixel(const struct Seed* s, int x, int y) {
  if (s->bits <= 8) {
    const uint32_t n = 1u << s->bits;
    /* Runs of equal values for the run-length coder, with noise between. */
    return (uint32_t)((x / 4 + y + (x % 7 == 3 ? x : 0)) % n);
  }
  return (uint32_t)(((x * 12) & 0xFF) << 16 | ((y * 23) & 0xFF) << 8 | ((x * y * 5) & 0xFF));
}

/* A colour channel of 8 bits stored under mask. */
static uint32_t Under(uint32_t mask, uint32_t value) {
  if (!mask) return 0;
  int shift = 0, width = 0;
  while (!(mask >> shift & 1)) ++shift;
  while (shift + width < 32 && (mask >> (shift + width) & 1)) ++width;
  const uint32_t scaled = width >= 8 ? value << (width - 8) : value >> (8 - width);
  return (scaled << shift) & mask;
}

static void StoredRow(struct Buffer* b, const struct Seed* s, int y) {
  const size_t start = b->size;
  unsigned char packed = 0;
  for (int x = 0; x < kWidth; ++x) {
    const uint32_t p = Pixel(s, x, y);
    const uint32_t r = p >> 16, g = (p >> 8) & 0xFF, bl = p & 0xFF;
    if (s->bits < 8) {
      packed = (unsigned char)(packed | p << (8 - s->bits - (x * s->bits) % 8));
      if ((x + 1) * s->bits % 8 == 0 || x == kWidth - 1) {
        U8(b, packed);
        packed = 0;
      }
    } else if (s->bits == 8) {
      U8(b, p);
    } else if (s->bits == 24) {
      U8(b, bl), U8(b, g), U8(b, r);
    } else {
      const int fields = s->compression == kBitFields || s->compression == kAlphaBitFields;
      const uint32_t red = fields ? s->masks[0] : s->bits == 16 ? 0x7C00 : 0xFF0000;
      const uint32_t green = fields ? s->masks[1] : s->bits == 16 ? 0x03E0 : 0x00FF00;
      const uint32_t blue = fields ? s->masks[2] : s->bits == 16 ? 0x001F : 0x0000FF;
      const uint32_t alpha = s->compression == kAlphaBitFields ? Under(s->masks[3], x < kWidth / 2 ? 255 : 40) : 0;
      const uint32_t v = Under(red, r) | Under(green, g) | Under(blue, bl) | alpha;
      if (s->bits == 16) {
        Le16(b, v);
      } else {
        Le32(b, v);
      }
    }
  }
  while ((b->size - start) % 4) U8(b, 0);
}

/* Pixels [from, to) of row y in runs of up to 255 equal values (pairs of
 * values for four bits) and literal runs of three or more. */
static void RunLengthSpan(struct Buffer* b, const struct Seed* s, int y, int from, int to) {
  const int four = s->bits == 4;
  int x = from;
  while (x < to) {
    int run = 1;
    while (x + run < to && run < 255 && Pixel(s, x + run, y) == Pixel(s, x, y)) ++run;
    if (run >= 3 || to - x < 3) {
      const uint32_t v = Pixel(s, x, y);
      U8(b, (unsigned)run), U8(b, four ? v << 4 | v : v);
      x += run;
      continue;
    }
    int literal = 3;
    while (x + literal < to && literal < 255 &&
           !(x + literal + 2 < to && Pixel(s, x + literal, y) == Pixel(s, x + literal + 1, y) &&
             Pixel(s, x + literal, y) == Pixel(s, x + literal + 2, y))) {
      ++literal;
    }
    U8(b, 0), U8(b, (unsigned)literal);
    const size_t start = b->size;
    for (int i = 0; i < literal; i += four ? 2 : 1) {
      const uint32_t high = Pixel(s, x + i, y);
      const uint32_t low = four && i + 1 < literal ? Pixel(s, x + i + 1, y) : 0;
      U8(b, four ? high << 4 | low : high);
    }
    if ((b->size - start) % 2) U8(b, 0);
    x += literal;
  }
}

/* Rows in file order. With moves: every fourth row from the second skips
 * four pixels in the middle, every fourth from the fourth is passed over
 * by a move down, and the picture ends two rows early. */
static void RunLengths(struct Buffer* b, const struct Seed* s) {
  const int rows = s->moves ? kHeight - 2 : kHeight;
  for (int i = 0; i < rows; ++i) {
    const int y = s->topDown ? i : kHeight - 1 - i;
    if (s->moves && i % 4 == 3 && i + 1 < rows) {
      U8(b, 0), U8(b, 2), U8(b, 0), U8(b, 1);
      continue;
    }
    if (s->moves && i % 4 == 1) {
      RunLengthSpan(b, s, y, 0, 5);
      U8(b, 0), U8(b, 2), U8(b, 4), U8(b, 0);
      RunLengthSpan(b, s, y, 9, kWidth);
    } else {
      RunLengthSpan(b, s, y, 0, kWidth);
    }
    if (i + 1 < rows) U8(b, 0), U8(b, 0);
  }
  U8(b, 0), U8(b, 1);
}

static int WriteSeed(const char* folder, const struct Seed* s) {
  struct Buffer info = {0}, pixels = {0}, file = {0};
  const int os2 = s->headerSize == 12;
  const uint32_t entries = s->bits <= 8 ? (s->colours ? s->colours : 1u << s->bits) : 0;
  if (os2) {
    Le32(&info, 12), Le16(&info, kWidth), Le16(&info, kHeight), Le16(&info, 1), Le16(&info, (unsigned)s->bits);
  } else {
    Le32(&info, s->headerSize), Le32(&info, kWidth), Le32(&info, (uint32_t)(s->topDown ? -kHeight : kHeight));
    Le16(&info, 1), Le16(&info, (unsigned)s->bits), Le32(&info, s->compression);
    Le32(&info, 0); /* image size, filled in below for run lengths */
    Le32(&info, 2835), Le32(&info, 2835), Le32(&info, s->colours), Le32(&info, 0);
    if (s->headerSize > 40) {
      for (int i = 0; i < 4 && 40 + 4 * (uint32_t)i < s->headerSize; ++i) Le32(&info, s->masks[i]);
      while (info.size < s->headerSize) U8(&info, 0);
    } else if (s->compression == kBitFields) {
      for (int i = 0; i < 3; ++i) Le32(&info, s->masks[i]);
    }
  }
  for (uint32_t i = 0; i < entries; ++i) {
    U8(&info, (i * 255 / (entries > 1 ? entries - 1 : 1)) & 0xFF), U8(&info, (i * 53) & 0xFF);
    U8(&info, (255 - i * 255 / (entries > 1 ? entries - 1 : 1)) & 0xFF);
    if (!os2) U8(&info, 0);
  }
  if (s->compression == kRle8 || s->compression == kRle4) {
    RunLengths(&pixels, s);
    for (int i = 0; i < 4; ++i) info.bytes[20 + i] = (unsigned char)(pixels.size >> (8 * i));
  } else {
    for (int i = 0; i < kHeight; ++i) StoredRow(&pixels, s, s->topDown ? i : kHeight - 1 - i);
  }
  Le16(&file, 0x4D42), Le32(&file, (uint32_t)(14 + info.size + pixels.size)), Le32(&file, 0);
  Le32(&file, (uint32_t)(14 + info.size));
  Add(&file, info.bytes, info.size);
  Add(&file, pixels.bytes, pixels.size);

  char path[4096];
  snprintf(path, sizeof path, "%s/%s", folder, s->name);
  FILE* out = fopen(path, "wb");
  const int ok = out && fwrite(file.bytes, 1, file.size, out) == file.size && fclose(out) == 0;
  free(info.bytes), free(pixels.bytes), free(file.bytes);
  return ok;
}

static int WriteSeedAt(const char* folder, size_t index) { return WriteSeed(folder, &kSeeds[index]); }

int main(int argc, char** argv) { return SeedMakerMain(argc, argv, sizeof kSeeds / sizeof kSeeds[0], WriteSeedAt); }
