// Writes the seed files of fuzz_metadata into a folder: a JPEG and a PNG
// with the metadata the catalog shows (EXIF with GPS, XMP, IPTC), each a
// few KB, made from a JPEG without metadata (one of seeds/jpeg) and a 1x1
// PNG.
//
//   c++ -std=c++17 fuzz/seeds/make_metadata_seeds.cpp -lexiv2 -o /tmp/make_metadata_seeds
//   /tmp/make_metadata_seeds fuzz/seeds/jpeg/baseline-420-q90.jpg fuzz/seeds/metadata
#include <exiv2/exiv2.hpp>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

// Builds pictures with chosen metadata in memory and writes them out. main reads the plain JPEG
// once, then passes it, and at the end this PNG, through WithMetadata, whose flags select the
// blocks to set, and gives the resulting bytes to Write. Exiv2 reports its errors as exceptions,
// which main turns into exit code 1; files written before the error stay in the folder.
const Bytes kPng = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
                    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53,
                    0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00,
                    0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E,
                    0x44, 0xAE, 0x42, 0x60, 0x82};

void Write(const std::string& path, const Bytes& bytes) {
  // Binary mode keeps newline bytes in the picture from being translated on platforms that do so.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The picture with every kind of metadata set (exif, xmp and iptc chosen
// by the flags).
Bytes WithMetadata(const Bytes& picture, bool exif, bool xmp, bool iptc) {
  auto image = Exiv2::ImageFactory::open(picture.data(), static_cast<long>(picture.size()));
  // Blocks whose flag is off keep what is read here and are written back with it, so a file holds
  // just the chosen kinds only if the input has no metadata of its own.
  image->readMetadata();
  if (exif) {
    // Exiv2 parses each string by the type of its tag: "28/10" becomes the rational 2.8, and the
    // three rationals of the latitude are degrees, minutes and seconds, where 3000/100 stands for
    // 30 seconds.
    Exiv2::ExifData data;
    data["Exif.Image.Make"] = "Maker";
    data["Exif.Image.Model"] = "X100";
    data["Exif.Image.ImageDescription"] = "A description";
    data["Exif.Image.Artist"] = "Artist";
    data["Exif.Image.Copyright"] = "(c) Artist";
    data["Exif.Photo.DateTimeOriginal"] = "2024:05:01 10:20:30";
    data["Exif.Photo.LensModel"] = "23mm F2";
    data["Exif.Photo.ExposureTime"] = "1/250";
    data["Exif.Photo.FNumber"] = "28/10";
    data["Exif.Photo.ISOSpeedRatings"] = "200";
    data["Exif.Photo.FocalLength"] = "23/1";
    data["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    data["Exif.GPSInfo.GPSLatitude"] = "35/1 40/1 3000/100";
    data["Exif.GPSInfo.GPSLongitudeRef"] = "E";
    data["Exif.GPSInfo.GPSLongitude"] = "139/1 45/1 0/1";
    image->setExifData(data);
  }
  if (xmp) {
    Exiv2::XmpData data;
    data["Xmp.dc.title"] = "lang=x-default Title";
    data["Xmp.dc.description"] = "lang=x-default Description";
    data["Xmp.dc.subject"] = "one";
    data["Xmp.dc.creator"] = "Creator";
    data["Xmp.dc.rights"] = "lang=x-default Rights";
    // Differs from the EXIF date above, so all.jpg and all.png carry two capture dates that
    // disagree.
    data["Xmp.exif.DateTimeOriginal"] = "2023-12-24T18:05:09+09:00";
    image->setXmpData(data);
  }
  if (iptc) {
    Exiv2::IptcData data;
    data["Iptc.Application2.ObjectName"] = "Object";
    data["Iptc.Application2.Caption"] = "Caption";
    // Indexing by key sets a single entry; assigning to the same key again would replace this
    // keyword, not add a second one.
    data["Iptc.Application2.Keywords"] = "keyword";
    data["Iptc.Application2.Byline"] = "By";
    data["Iptc.Application2.Copyright"] = "Copyright";
    image->setIptcData(data);
  }
  image->writeMetadata();
  // After writeMetadata the image's io holds the new file, so the size is asked for only now. The
  // io belongs to image, hence the copy into out before image goes away.
  Exiv2::BasicIo& io = image->io();
  io.open();
  Bytes out(static_cast<size_t>(io.size()));
  io.read(out.data(), static_cast<long>(out.size()));
  io.close();
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_metadata_seeds PLAIN.jpg FOLDER\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  const Bytes jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string folder = argv[2];
  try {
    Write(folder + "/exif-gps.jpg", WithMetadata(jpeg, true, false, false));
    Write(folder + "/xmp.jpg", WithMetadata(jpeg, false, true, false));
    Write(folder + "/iptc.jpg", WithMetadata(jpeg, false, false, true));
    Write(folder + "/all.jpg", WithMetadata(jpeg, true, true, true));
    Write(folder + "/all.png", WithMetadata(kPng, true, true, true));
  } catch (const Exiv2::AnyError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
