/* Writes the JPEG seed files of fuzz_jpeg into a folder: small pictures in
 * the encodings the library offers (baseline, progressive, arithmetic,
 * restart markers, chroma subsampling 4:2:0, 4:2:2, 4:4:0 and 4:1:1, gray,
 * CMYK and YCCK), a few KB each.
 *
 * The build makes and runs it (fuzz/CMakeLists.txt); by hand:
 *   cc fuzz/seeds/make_jpeg_seeds.c -ljpeg -o /tmp/make_jpeg_seeds
 *   /tmp/make_jpeg_seeds FOLDER
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>

#include "SeedMaker.h"

enum { kWidth = 40, kHeight = 30 };

struct Seed {
  const char* name;
  int components; /* 1 gray, 3 RGB, 4 CMYK */
  int quality;
  int progressive;
  int arithmetic;
  int restartRows;
  int chroma; /* horizontal sampling of the first component: 1, 2 or 4 */
  int optimize;
  int ycck;    /* CMYK stored as YCCK */
  int chromaV; /* its vertical sampling when not the horizontal one */
};

static const struct Seed kSeeds[] = {
    {"baseline-420-q90.jpg", 3, 90, 0, 0, 0, 2, 0},
    {"baseline-444-q50.jpg", 3, 50, 0, 0, 0, 1, 0},
    {"gray-q75.jpg", 1, 75, 0, 0, 0, 1, 0},
    {"progressive-420.jpg", 3, 80, 1, 0, 0, 2, 0},
    {"progressive-gray.jpg", 1, 80, 1, 0, 0, 1, 0},
    {"arithmetic-420.jpg", 3, 80, 0, 1, 0, 2, 0},
    {"restart-every-row.jpg", 3, 85, 0, 0, 1, 2, 0},
    {"optimized-q20.jpg", 3, 20, 0, 0, 0, 2, 1},
    {"cmyk.jpg", 4, 80, 0, 0, 0, 1, 0, 0},
    {"ycck.jpg", 4, 80, 0, 0, 0, 1, 0, 1},
    {"baseline-422.jpg", 3, 85, 0, 0, 0, 2, 0, 0, 1},
    {"baseline-440.jpg", 3, 85, 0, 0, 0, 1, 0, 0, 2},
    {"baseline-411.jpg", 3, 85, 0, 0, 0, 4, 0, 0, 1},
    {"progressive-arithmetic-422.jpg", 3, 70, 1, 1, 0, 2, 0, 0, 1},
};

static unsigned char Sample(int x, int y, int c) {
  return (unsigned char)((x * 6 + y * 3 + c * 70 + ((x * y + c) % 7) * 9) & 0xFF);
}

static int WriteSeed(const char* folder, const struct Seed* seed) {
  char path[1024];
  snprintf(path, sizeof path, "%s/%s", folder, seed->name);
  FILE* file = fopen(path, "wb");
  if (!file) return 0;

  struct jpeg_compress_struct cinfo;
  struct jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error); /* errors end the tool */
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = kWidth;
  cinfo.image_height = kHeight;
  cinfo.input_components = seed->components;
  cinfo.in_color_space = seed->components == 1 ? JCS_GRAYSCALE : seed->components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, seed->quality, TRUE);
  if (seed->components == 3) {
    cinfo.comp_info[0].h_samp_factor = seed->chroma;
    cinfo.comp_info[0].v_samp_factor = seed->chromaV ? seed->chromaV : seed->chroma;
  }
  if (seed->ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
  if (seed->progressive) jpeg_simple_progression(&cinfo);
  cinfo.arith_code = seed->arithmetic ? TRUE : FALSE;
  cinfo.restart_in_rows = seed->restartRows;
  cinfo.optimize_coding = seed->optimize ? TRUE : FALSE;
  jpeg_start_compress(&cinfo, TRUE);

  unsigned char row[kWidth * 4];
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < seed->components; ++c) {
        row[x * seed->components + c] = Sample(x, (int)cinfo.next_scanline, c);
      }
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return fclose(file) == 0;
}

static int WriteSeedAt(const char* folder, size_t index) { return WriteSeed(folder, &kSeeds[index]); }

int main(int argc, char** argv) { return SeedMakerMain(argc, argv, sizeof kSeeds / sizeof kSeeds[0], WriteSeedAt); }
