/* Writes the WebP seed files of fuzz_webp into a folder: small pictures in
 * the forms libwebp writes (lossless, lossy, each with and without alpha)
 * and an animation of two frames, built chunk by chunk, a few KB each.
 *
 * The build makes and runs it (fuzz/CMakeLists.txt); by hand:
 *   cc fuzz/seeds/make_webp_seeds.c -lwebp -o /tmp/make_webp_seeds
 *   /tmp/make_webp_seeds FOLDER
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <webp/encode.h>

enum { kWidth = 40, kHeight = 30 };

/* Rows run top down without padding, so the stride is kWidth * channels. The third channel wraps
   past 255: x = 32, y = 29 gives 61 * 5 = 305, stored as 49. With four channels the left half is
   opaque and the right half's alpha climbs from 0 in the top row to 232 in the bottom one. */
static void Fill(uint8_t* pixels, int channels) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = pixels + (y * kWidth + x) * channels;
      p[0] = (uint8_t)(x * 6);
      p[1] = (uint8_t)(y * 8);
      p[2] = (uint8_t)((x ^ y) * 5);
      if (channels == 4) p[3] = (uint8_t)(x < kWidth / 2 ? 255 : y * 8);
    }
  }
}

static void Save(const char* folder, const char* name, const uint8_t* data, size_t size) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%s", folder, name);
  FILE* file = fopen(path, "wb");
  if (!file || fwrite(data, 1, size, file) != size || fclose(file) != 0) {
    fprintf(stderr, "cannot write %s\n", path);
    exit(1);
  }
}

/* Low byte first: 39 in 3 bytes becomes 27 00 00 in hex. The caller must have room for the given
   number of bytes. */
static size_t PutLe(uint8_t* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = (uint8_t)(value >> (8 * i));
  return (size_t)bytes;
}

static size_t PutChunk(uint8_t* out, const char* type, const uint8_t* data, size_t size) {
  memcpy(out, type, 4);
  PutLe(out + 4, (uint32_t)size, 4);
  memcpy(out + 8, data, size);
  /* RIFF chunks start at even offsets. The size field above keeps the unpadded length, while the
     returned length counts the pad byte, so the next chunk lands after it. */
  if (size % 2) out[8 + size++] = 0;
  return 8 + size;
}

/* Two frames, each the chunk of a lossless still after its RIFF header. */
static void SaveAnimation(const char* folder, const uint8_t* still, size_t stillSize) {
  /* Drops the 12 bytes of "RIFF", file size and "WEBP". */
  const size_t frameChunk = stillSize - 12;
  /* The headers take 12 + 18 + 14 = 44 bytes and each frame at most 25 + frameChunk, which this
     size covers. */
  uint8_t* file = malloc(64 + 2 * (frameChunk + 32));
  /* The flag bit marks an animation; canvas sides are stored minus one. */
  uint8_t vp8x[10] = {0x02};
  uint8_t anim[6];
  uint8_t* frame = malloc(16 + frameChunk);
  size_t n = 0;
  PutLe(vp8x + 4, kWidth - 1, 3);
  PutLe(vp8x + 7, kHeight - 1, 3);
  PutLe(anim, 0xFFFFFFFFu, 4);
  /* A loop count of 0 repeats forever. */
  PutLe(anim + 4, 0, 2);
  memset(frame, 0, 16);
  PutLe(frame + 6, kWidth - 1, 3);
  PutLe(frame + 9, kHeight - 1, 3);
  /* Frame duration in milliseconds. */
  PutLe(frame + 12, 100, 3);
  memcpy(frame + 16, still + 12, frameChunk);
  memcpy(file, "RIFF\0\0\0\0WEBP", 12);
  n = 12;
  n += PutChunk(file + n, "VP8X", vp8x, sizeof vp8x);
  n += PutChunk(file + n, "ANIM", anim, sizeof anim);
  n += PutChunk(file + n, "ANMF", frame, 16 + frameChunk);
  n += PutChunk(file + n, "ANMF", frame, 16 + frameChunk);
  /* Only now is the total known; the RIFF size leaves out its own 8-byte header. */
  PutLe(file + 4, (uint32_t)(n - 8), 4);
  Save(folder, "animated.webp", file, n);
  free(frame);
  free(file);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  uint8_t bgr[kWidth * kHeight * 3];
  uint8_t bgra[kWidth * kHeight * 4];
  uint8_t* out = NULL;
  size_t size = 0;
  Fill(bgr, 3);
  Fill(bgra, 4);

  size = WebPEncodeLosslessBGR(bgr, kWidth, kHeight, kWidth * 3, &out);
  if (!size) return 1;
  Save(argv[1], "lossless.webp", out, size);
  /* Needs the encoder's buffer, so it runs before WebPFree. */
  SaveAnimation(argv[1], out, size);
  WebPFree(out);

  size = WebPEncodeLosslessBGRA(bgra, kWidth, kHeight, kWidth * 4, &out);
  if (!size) return 1;
  Save(argv[1], "lossless-alpha.webp", out, size);
  WebPFree(out);

  size = WebPEncodeBGR(bgr, kWidth, kHeight, kWidth * 3, 60.0f, &out);
  if (!size) return 1;
  Save(argv[1], "lossy.webp", out, size);
  WebPFree(out);

  size = WebPEncodeBGRA(bgra, kWidth, kHeight, kWidth * 4, 40.0f, &out);
  if (!size) return 1;
  Save(argv[1], "lossy-alpha.webp", out, size);
  WebPFree(out);
  return 0;
}
