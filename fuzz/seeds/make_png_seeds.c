/* Writes the PNG seed files of fuzz_png into a folder with libpng's own
 * writer: every colour type at every bit depth it allows, each plain and
 * interlaced (Adam7), and transparency chunks of palette, gray and RGB
 * pictures, a gamma and a text chunk.
 *
 * The build makes and runs it (fuzz/CMakeLists.txt); by hand:
 *   cc fuzz/seeds/make_png_seeds.c -lpng -o /tmp/make_png_seeds
 *   /tmp/make_png_seeds FOLDER
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <png.h>

#include "SeedMaker.h"

/* Writes every row of kSeeds twice, plain and interlaced. WriteSeedAt splits the index into row
   and variant, and WriteSeed sets up the libpng structures, computes the samples, has Put pack
   them into rows and lets libpng write everything in one call. Errors inside libpng jump back to
   the setjmp in WriteSeed, which does the cleanup. A width of 19 leaves unused bits at the end of
   rows of 1-bit samples. */
enum { kWidth = 19, kHeight = 13 };

struct Seed {
  int colourType;
  int depth;
  int transparency; /* a tRNS chunk */
};

/* Type, depth and transparency form the file name, so a repeated row would overwrite the earlier
   file. */
static const struct Seed kSeeds[] = {
    {PNG_COLOR_TYPE_GRAY, 1, 0},       {PNG_COLOR_TYPE_GRAY, 2, 0},       {PNG_COLOR_TYPE_GRAY, 4, 0},
    {PNG_COLOR_TYPE_GRAY, 8, 1},       {PNG_COLOR_TYPE_GRAY, 16, 0},      {PNG_COLOR_TYPE_RGB, 8, 1},
    {PNG_COLOR_TYPE_RGB, 16, 0},       {PNG_COLOR_TYPE_PALETTE, 1, 0},    {PNG_COLOR_TYPE_PALETTE, 2, 1},
    {PNG_COLOR_TYPE_PALETTE, 4, 0},    {PNG_COLOR_TYPE_PALETTE, 8, 1},    {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 0},
    {PNG_COLOR_TYPE_GRAY_ALPHA, 16, 0}, {PNG_COLOR_TYPE_RGB_ALPHA, 8, 0}, {PNG_COLOR_TYPE_RGB_ALPHA, 16, 0},
};

static int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

static const char* TypeName(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return "gray";
    case PNG_COLOR_TYPE_RGB: return "rgb";
    case PNG_COLOR_TYPE_PALETTE: return "palette";
    case PNG_COLOR_TYPE_GRAY_ALPHA: return "graya";
    default: return "rgba";
  }
}

/* Packs sample i of a row at depth bits (16 bits big-endian, as PNG keeps). */
static void Put(png_bytep row, size_t i, int depth, unsigned value) {
  if (depth == 16) {
    row[2 * i] = (png_byte)(value >> 8);
    row[2 * i + 1] = (png_byte)value;
  } else if (depth == 8) {
    row[i] = (png_byte)value;
  } else {
    const size_t bit = i * (size_t)depth;
    /* Fills each byte from the high bits down: at depth 2, sample 5 starts at bit 10 and goes into
       byte 1, shifted left by 4. The OR needs a row that starts as zeros and a value that fits in
       depth bits, or neighbouring samples would change. */
    row[bit / 8] |= (png_byte)(value << (8 - depth - bit % 8));
  }
}

static int WriteSeed(const char* folder, const struct Seed* s, int interlaced) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%s%d%s%s.png", folder, TypeName(s->colourType), s->depth,
           s->transparency ? "-trns" : "", interlaced ? "-interlaced" : "");
  FILE* file = fopen(path, "wb");
  if (!file) return 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png ? png_create_info_struct(png) : NULL;
  const int channels = Channels(s->colourType);
  /* Rounded up to whole bytes: 19 samples of 1 bit take 3 bytes, 19 RGB pixels of 16 bits take
     114. */
  const size_t rowBytes = ((size_t)kWidth * (size_t)channels * (size_t)s->depth + 7) / 8;
  png_bytep pixels = calloc(rowBytes * kHeight, 1);
  png_bytep rows[kHeight];
  /* The order matters: info is NULL whenever png is, so png_jmpbuf never sees a NULL png. The
     variables released here are set before setjmp and keep their values until the final cleanup,
     so they are still valid after a jump. */
  if (!info || !pixels || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    free(pixels);
    fclose(file);
    return 0;
  }
  png_init_io(png, file);
  /* Comes before the palette, because libpng checks the number of entries against colour type and
     depth. */
  png_set_IHDR(png, info, kWidth, kHeight, s->depth, s->colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const unsigned max = (1u << s->depth) - 1;
  if (s->colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[256];
    png_byte alpha[256];
    const int n = 1 << s->depth;
    for (int i = 0; i < n; ++i) {
      /* Dividing by n - 1 makes red run from exactly 0 to 255 and blue the other way; n is at
         least 2, so the divisor is not zero. */
      palette[i].red = (png_byte)(i * 255 / (n - 1));
      palette[i].green = (png_byte)(i * 97);
      palette[i].blue = (png_byte)(255 - i * 255 / (n - 1));
      alpha[i] = (png_byte)(i % 3 == 0 ? 0 : 255 - i);
    }
    png_set_PLTE(png, info, palette, n);
    if (s->transparency) png_set_tRNS(png, info, alpha, n, NULL);
  } else if (s->transparency) {
    /* Pixels that equal this key are transparent. At depth 8 the gray key is 255 / 3 = 85, which
       the pixel at x = 17, y = 0 hits with 17 * 5. */
    png_color_16 key = {0, (png_uint_16)(max / 3), (png_uint_16)(max / 2), (png_uint_16)(max / 4),
                        (png_uint_16)(max / 3)};
    png_set_tRNS(png, info, NULL, 0, &key);
  }
  png_set_gAMA(png, info, 0.45455);
  png_text text = {PNG_TEXT_COMPRESSION_NONE, "Comment", "a seed of fuzz_png", 0, 0, NULL, NULL};
  png_set_text(png, info, &text, 1);
  for (int y = 0; y < kHeight; ++y) {
    rows[y] = pixels + rowBytes * (size_t)y;
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < channels; ++c) {
        /* At depth 16 the factor 257 repeats a value below 256 in both bytes, so 10 becomes
           0x0A0A; larger results are cut by the mask below. */
        const unsigned value = (unsigned)(x * 5 + y * 11 + c * 71 + (x * y) % 7) * (s->depth == 16 ? 257u : 1u);
        Put(rows[y], (size_t)x * (size_t)channels + (size_t)c, s->depth, value & max);
      }
    }
  }
  png_set_rows(png, info, rows);
  /* The rows stay in normal order for Adam7 too, as libpng splits them into passes itself. With no
     transform asked for, the samples must already be packed the way PNG stores them. */
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, NULL);
  png_destroy_write_struct(&png, &info);
  free(pixels);
  return fclose(file) == 0;
}

static int WriteSeedAt(const char* folder, size_t index) {
  /* Index 7, for example, gives row 3 interlaced: gray8-trns-interlaced.png. */
  return WriteSeed(folder, &kSeeds[index / 2], (int)(index % 2));  /* plain, then interlaced */
}

/* Twice the row count, to match the halving of the index in WriteSeedAt. */
int main(int argc, char** argv) { return SeedMakerMain(argc, argv, 2 * (sizeof kSeeds / sizeof kSeeds[0]), WriteSeedAt); }
