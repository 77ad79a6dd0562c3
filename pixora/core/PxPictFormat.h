// The file formats, chosen from a file name's lower-cased extension.
#pragma once

enum EPictFormat : int {
  PictFormatUnknown = 0,
  PictFormatBmp = 1,
  PictFormatPng = 2,
  PictFormatJpeg = 3,
  PictFormatGif = 4,
  PictFormatPnm = 5,
  PictFormatPbm = 6,
  PictFormatPgm = 7,
  PictFormatPpm = 8,
  PictFormatTiff = 9,
  PictFormatRaw = 10,
  PictFormatPcx = 11,
  PictFormatWebp = 12,
  PictFormatHeif = 13,
  PictFormatAvif = 14,
  PictFormatJxl = 15,
};
