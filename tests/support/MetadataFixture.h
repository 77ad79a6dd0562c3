// Photos with metadata, made in the tests: exiv2 writes EXIF, XMP and IPTC
// into a picture the test made. Values are exiv2's text forms: rationals
// as "1/250", GPS coordinates as "35/1 40/1 3000/100", language
// alternatives as "lang=x-default Title"; a key given twice adds a second
// value (IPTC keywords, XMP bags).
#pragma once

#include <string>
#include <utility>
#include <vector>

struct PhotoTags {
  std::vector<std::pair<std::string, std::string>> exif;
  std::vector<std::pair<std::string, std::string>> xmp;
  std::vector<std::pair<std::string, std::string>> iptc;
};

// The picture (JPEG, PNG, WebP or TIFF) with the tags written into it.
std::vector<unsigned char> WithMetadata(const std::vector<unsigned char>& picture, const PhotoTags& tags);
// A small JPEG (libjpeg) with the tags.
std::vector<unsigned char> JpegWithMetadata(const PhotoTags& tags, int width = 32, int height = 24);
// The tags of a photo from a camera with a GPS, a title, keywords, a
// creator and rights: the fixture of the tests that need "everything".
PhotoTags CameraPhotoTags();
