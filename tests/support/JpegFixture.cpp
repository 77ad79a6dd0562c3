/*
 * Compresses a picture to JPEG in memory with libjpeg, from a test pattern or the caller's rows.
 * The frame header can then be patched to claim another size, leaving the compressed data as it
 * was.
 */
#include "tests/support/JpegFixture.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include <gtest/gtest.h>

std::vector<unsigned char> MakeJpeg(const JpegFixture& f) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  // The standard handler ends the process on a fatal libjpeg error.
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(f.width);
  cinfo.image_height = static_cast<JDIMENSION>(f.height);
  cinfo.input_components = f.components;
  cinfo.in_color_space = f.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // Resets quality and sampling, so both are set after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, f.quality, TRUE);
  if (f.components == 3) {
    // Luma at 2 x 2 against chroma at 1 x 1 halves chroma both ways.
    const int factor = f.subsampled ? 2 : 1;
    cinfo.comp_info[0].h_samp_factor = factor;
    cinfo.comp_info[0].v_samp_factor = factor;
    for (int c = 1; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  }
  if (f.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(f.width * f.components));
  while (cinfo.next_scanline < cinfo.image_height) {
    if (f.rows) {
      f.rows(static_cast<int>(cinfo.next_scanline), row.data());
    } else {
      // Byte 40 of row 2 gives (280 + 6) & 0xFF = 30.
      for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>((i * 7 + cinfo.next_scanline * 3) & 0xFF);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<unsigned char> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  // jpeg_mem_dest allocated the buffer, and jpeg_destroy_compress does not free it.
  std::free(buffer);

  // claimedWidth alone switches this on.
  if (f.claimedWidth != 0) {
    // The first start-of-frame marker (C0 to C2): length, precision, then
    // height and width, big-endian.
    for (size_t at = 2; at + 9 <= bytes.size(); ++at) {
      if (bytes[at] != 0xFF || bytes[at + 1] < 0xC0 || bytes[at + 1] > 0xC2) continue;
      // A height of 600 is written as 02 58.
      bytes[at + 5] = static_cast<unsigned char>(f.claimedHeight >> 8);
      bytes[at + 6] = static_cast<unsigned char>(f.claimedHeight);
      bytes[at + 7] = static_cast<unsigned char>(f.claimedWidth >> 8);
      bytes[at + 8] = static_cast<unsigned char>(f.claimedWidth);
      return bytes;
    }
    // Marks the test as failed but still returns the unpatched bytes.
    ADD_FAILURE() << "no frame header";
  }
  return bytes;
}
