/*
 * Writes EXIF, XMP and IPTC entries into a picture held in memory and hands back the rewritten
 * file as bytes. Each kind starts from what the picture already holds, gets its entries added, and
 * is set on the image before a single write. The picture, tags and result are plain values, so
 * calls share no state.
 */
#include "tests/support/MetadataFixture.h"

#include <exiv2/exiv2.hpp>

#include <stdexcept>

#include "tests/support/JpegFixture.h"

std::vector<unsigned char> WithMetadata(const std::vector<unsigned char>& picture, const PhotoTags& tags) {
  auto image = Exiv2::ImageFactory::open(picture.data(), static_cast<long>(picture.size()));
  image->readMetadata();
  Exiv2::ExifData exif = image->exifData();
  // Assigning by key replaces, so an EXIF key given twice keeps the last value, unlike the IPTC
  // entries below, which are added.
  for (const auto& [key, value] : tags.exif) exif[key] = value;
  Exiv2::XmpData xmp = image->xmpData();
  for (const auto& [key, value] : tags.xmp) {
    const Exiv2::XmpKey xmpKey(key);
    Exiv2::Value::AutoPtr typed = Exiv2::Value::create(Exiv2::XmpProperties::propertyType(xmpKey));
    auto it = xmp.findKey(xmpKey);
    // Array values grow in place: reading text into a copy of the stored value appends an item, so
    // "harbour" and then "boats" under Xmp.dc.subject end as one bag of two. Plain text and
    // language alternatives take the other branch.
    if (it != xmp.end() && typed->typeId() != Exiv2::xmpText && typed->typeId() != Exiv2::langAlt) {
      Exiv2::Value::AutoPtr merged = it->getValue();
      merged->read(value);
      it->setValue(merged.get());
    } else {
      typed->read(value);
      xmp.add(xmpKey, typed.get());
    }
  }
  Exiv2::IptcData iptc = image->iptcData();
  for (const auto& [key, value] : tags.iptc) {
    const Exiv2::IptcKey iptcKey(key);
    Exiv2::Value::AutoPtr typed = Exiv2::Value::create(Exiv2::IptcDataSets::dataSetType(iptcKey.tag(), iptcKey.record()));
    typed->read(value);
    iptc.add(iptcKey, typed.get());
  }
  image->setExifData(exif);
  image->setXmpData(xmp);
  image->setIptcData(iptc);
  image->writeMetadata();
  // The rewritten file lies in the image's own memory stream, so its size is asked after
  // writeMetadata, and the read starts from the beginning.
  Exiv2::BasicIo& io = image->io();
  io.open();
  std::vector<unsigned char> out(static_cast<size_t>(io.size()));
  io.seek(0, Exiv2::BasicIo::beg);
  // A short read throws, so a test never goes on with a partly filled buffer.
  if (io.read(out.data(), static_cast<long>(out.size())) != static_cast<long>(out.size())) {
    throw std::runtime_error("exiv2 wrote a picture it cannot read back");
  }
  io.close();
  return out;
}

std::vector<unsigned char> JpegWithMetadata(const PhotoTags& tags, int width, int height) {
  JpegFixture fixture;
  fixture.width = width;
  fixture.height = height;
  return WithMetadata(MakeJpeg(fixture), tags);
}

PhotoTags CameraPhotoTags() {
  PhotoTags tags;
  tags.exif = {
      {"Exif.Image.Make", "Maker"},
      {"Exif.Image.Model", "Maker X100"},
      {"Exif.Photo.LensModel", "23mm F2"},
      {"Exif.Photo.DateTimeOriginal", "2024:05:01 10:20:30"},
      {"Exif.Photo.ExposureTime", "1/250"},
      {"Exif.Photo.FNumber", "28/10"},
      {"Exif.Photo.ISOSpeedRatings", "200"},
      {"Exif.Photo.FocalLength", "23/1"},
      {"Exif.GPSInfo.GPSLatitudeRef", "N"},
      {"Exif.GPSInfo.GPSLatitude", "35/1 40/1 3000/100"},
      {"Exif.GPSInfo.GPSLongitudeRef", "W"},
      {"Exif.GPSInfo.GPSLongitude", "139/1 45/1 0/1"},
  };
  tags.xmp = {
      {"Xmp.dc.title", "lang=x-default Harbour at dawn"},
      {"Xmp.dc.description", "lang=x-default Boats & nets"},
      {"Xmp.dc.subject", "harbour"},
      {"Xmp.dc.subject", "boats"},
      {"Xmp.dc.creator", "A. Photographer"},
      {"Xmp.dc.rights", "lang=x-default CC BY 4.0"},
  };
  return tags;
}
