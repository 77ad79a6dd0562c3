/* Writes the GIF seed files of fuzz_gif into a folder with giflib's own
 * encoder: pictures of 2 to 256 colours, plain and interlaced, with a
 * global or a local colour table, a transparent colour, the 87a version,
 * and animations whose frames lie at offsets, with each way of disposal
 * and a loop count.
 *
 * The build makes and runs it (fuzz/CMakeLists.txt); by hand:
 *   cc fuzz/seeds/make_gif_seeds.c -lgif -o /tmp/make_gif_seeds
 *   /tmp/make_gif_seeds FOLDER
 */
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gif_lib.h>

#include "SeedMaker.h"

/* Turns each row of kSeeds into one GIF file. main hands SeedMakerMain the row count and
   WriteSeedAt, which picks the row for WriteSeed; that writes the header, screen and loop count,
   and PutFrame then adds each frame's control block, descriptor and pixel rows. The calls must
   keep this order, as giflib writes the blocks in the order it is called. Pixels and colours are
   computed from position and frame index, so the same table gives the same pictures. */
enum { kWidth = 23, kHeight = 17 };

struct Frame {
  int left, top, width, height;
  bool interlaced;
  bool localColours;
  int transparent; /* colour index, -1 for none */
  int disposal;    /* DISPOSAL_UNSPECIFIED ... DISPOSE_PREVIOUS */
};

struct Seed {
  const char* name;
  /* Also sizes the local tables and bounds the pixel values, so a frame's transparent index has to
     be below 2^bits. */
  int bits; /* colour table of 2^bits entries */
  bool version87;
  bool globalColours;
  int loops; /* -1: no loop extension */
  /* Entries of frame in use, counted from the first; the array has room for 3. */
  int frames;
  struct Frame frame[3];
};

/* Frames have to stay inside the kWidth x kHeight screen: the last one of animated.gif starts at
   row 7 with 10 rows and so ends exactly at 17. */
static const struct Seed kSeeds[] = {
    {"two-colours.gif", 1, false, true, -1, 1, {{0, 0, kWidth, kHeight, false, false, -1, 0}}},
    {"sixteen-87a.gif", 4, true, true, -1, 1, {{0, 0, kWidth, kHeight, false, false, -1, 0}}},
    {"256-colours.gif", 8, false, true, -1, 1, {{0, 0, kWidth, kHeight, false, false, -1, 0}}},
    {"interlaced.gif", 8, false, true, -1, 1, {{0, 0, kWidth, kHeight, true, false, -1, 0}}},
    {"interlaced-local-colours.gif", 3, false, false, -1, 1, {{0, 0, kWidth, kHeight, true, true, -1, 0}}},
    {"transparent.gif", 5, false, true, -1, 1, {{0, 0, kWidth, kHeight, false, false, 3, 0}}},
    {"smaller-image.gif", 4, false, true, -1, 1, {{4, 3, 11, 9, false, false, -1, 0}}},
    {"animated.gif",
     6,
     false,
     true,
     0,
     3,
     {{0, 0, kWidth, kHeight, false, false, -1, DISPOSE_DO_NOT},
      {5, 2, 9, 8, true, true, 1, DISPOSE_BACKGROUND},
      {1, 7, 20, 10, false, false, 2, DISPOSE_PREVIOUS}}},
    {"animated-looped-twice.gif",
     2,
     false,
     true,
     2,
     2,
     {{0, 0, kWidth, kHeight, true, false, 0, DISPOSAL_UNSPECIFIED}, {3, 3, 7, 7, false, true, -1, DISPOSE_DO_NOT}}},
};

/* The caller frees the map. giflib takes only powers of two as its size, which the shift by bits
   ensures. */
static ColorMapObject* MakeColours(int bits, int shift) {
  const int n = 1 << bits;
  ColorMapObject* map = GifMakeMapObject(n, NULL);
  if (!map) return NULL;
  for (int i = 0; i < n; ++i) {
    /* The cast wraps large values: with 4 entries and a shift of 40, entry 0 gives 40 * 255 / 4 =
       2550, stored as 246. */
    map->Colors[i].Red = (GifByteType)((i + shift) * 255 / n);
    map->Colors[i].Green = (GifByteType)((i * 67 + shift) & 0xFF);
    map->Colors[i].Blue = (GifByteType)(255 - i * 255 / n);
  }
  return map;
}

/* Rows in the order an interlaced image stores them. */
static int StoredRow(int i, int height, bool interlaced) {
  if (!interlaced) return i;
  static const int start[] = {0, 4, 2, 1};
  static const int step[] = {8, 8, 4, 2};
  /* Each pass holds (height - start) / step rows, rounded up, and i loses the rows of the passes
     before it. A height of 17 gives 3, 2, 4 and 8 rows, so i = 6 drops to 3, then to 1, and lands
     in the third pass at row 2 + 1 * 4 = 6. */
  for (int pass = 0; pass < 4; ++pass) {
    const int rows = (height - start[pass] + step[pass] - 1) / step[pass];
    if (i < rows) return start[pass] + i * step[pass];
    i -= rows;
  }
  return 0;
}

static bool PutFrame(GifFileType* gif, const struct Seed* s, const struct Frame* f, int index) {
  /* A control block applies to the image that follows, so it goes before the descriptor. A plain
     single picture gets none, which keeps sixteen-87a.gif free of a block that only 89a defines. */
  if (f->transparent >= 0 || f->disposal != DISPOSAL_UNSPECIFIED || s->frames > 1) {
    GraphicsControlBlock control = {f->disposal, false, 10, f->transparent >= 0 ? f->transparent : NO_TRANSPARENT_COLOR};
    GifByteType bytes[4];
    const size_t size = EGifGCBToExtension(&control, bytes);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, (int)size, bytes) == GIF_ERROR) return false;
  }
  ColorMapObject* local = f->localColours ? MakeColours(s->bits, 40 * index) : NULL;
  const bool described =
      EGifPutImageDesc(gif, f->left, f->top, f->width, f->height, f->interlaced, local) != GIF_ERROR;
  /* giflib works with its own copy of the map, so this one is freed on success and failure alike;
     NULL is allowed. */
  GifFreeMapObject(local);
  if (!described) return false;
  GifPixelType* row = malloc((size_t)f->width);
  if (!row) return false;
  bool ok = true;
  for (int i = 0; i < f->height && ok; ++i) {
    /* giflib stores lines in the order it gets them, even for an interlaced image, so the caller
       has to supply them in pass order. */
    const int y = StoredRow(i, f->height, f->interlaced);
    for (int x = 0; x < f->width; ++x) row[x] = (GifPixelType)((x * 3 + y * 5 + index + (x * y) % 4) % (1 << s->bits));
    ok = EGifPutLine(gif, row, f->width) != GIF_ERROR;
  }
  free(row);
  return ok;
}

static bool WriteSeed(const char* folder, const struct Seed* s) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%s", folder, s->name);
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path, false, &error);
  if (!gif) return false;
  /* Must precede the screen descriptor, because that call writes the version into the header. */
  EGifSetGifVersion(gif, !s->version87);
  ColorMapObject* global = s->globalColours ? MakeColours(s->bits, 0) : NULL;
  bool ok = EGifPutScreenDesc(gif, kWidth, kHeight, s->bits, 0, global) != GIF_ERROR;
  GifFreeMapObject(global);
  if (ok && s->loops >= 0) {
    /* The loop count is stored low byte first, so 2 becomes 1, 2, 0. A count of 0 means repeat
       without end. */
    GifByteType loop[3] = {1, (GifByteType)(s->loops & 0xFF), (GifByteType)(s->loops >> 8)};
    ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_ERROR &&
         EGifPutExtensionBlock(gif, 3, loop) != GIF_ERROR && EGifPutExtensionTrailer(gif) != GIF_ERROR;
  }
  for (int i = 0; i < s->frames && ok; ++i) ok = PutFrame(gif, s, &s->frame[i], i);
  /* Closing comes first in the condition so that the file is also closed after a failed step. */
  return EGifCloseFile(gif, &error) != GIF_ERROR && ok;
}

static int WriteSeedAt(const char* folder, size_t index) { return WriteSeed(folder, &kSeeds[index]); }

int main(int argc, char** argv) { return SeedMakerMain(argc, argv, sizeof kSeeds / sizeof kSeeds[0], WriteSeedAt); }
