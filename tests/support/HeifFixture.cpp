/*
 * Makes HEIF pictures in memory and decodes them again with libheif for comparison. EncodeHeif
 * paints a pattern, encodes it and collects the written bytes; DecodeHeifRgb goes the other way
 * and reports a refusal by an empty result, not an exception. MakeHeifGrid encodes four tiles
 * through EncodeHeif, has TileOf cut the decoder configuration and coded data out of each, and
 * writes a new container around them. In that container the item ids, property order and data
 * offsets must agree between boxes. No state is kept between calls.
 */
#include "tests/support/HeifFixture.h"

#include <libheif/heif.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Turns a libheif error into an exception naming the step, so EncodeHeif can run straight down and
// leave its clean-up to one catch block.
void Check(const heif_error& error, const char* what) {
  if (error.code != heif_error_Ok) throw std::runtime_error(std::string(what) + ": " + error.message);
}

// The write callback for libheif. It appends, so the result is the same whether the file arrives
// in one piece or several; userdata must point to a HeifBytes.
heif_error AppendWritten(heif_context*, const void* data, size_t size, void* userdata) {
  auto* out = static_cast<HeifBytes*>(userdata);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// An EXIF block as HEIF stores it: the four-byte offset (0), then a
// little-endian TIFF structure of one directory holding the tag.
HeifBytes ExifWithOrientation(int orientation) {
  // The result is 26 bytes: 8 of header, 2 of entry count, 12 for the entry and 4 for the next
  // directory. The entry reads, low byte first, as tag 0x0112, type 3 (a 16-bit number), count 1,
  // and the value padded to four bytes.
  return {'I', 'I', 42, 0, 8, 0, 0, 0,                               // header, directory at 8
          1, 0,                                                       // one entry
          0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<unsigned char>(orientation), 0, 0, 0,  // Orientation
          0, 0, 0, 0};                                                // no next directory
}

}  // namespace

// All four libheif pointers start as null outside the try, so the catch block can tell what was
// reached. Throws std::runtime_error when a checked libheif step fails.
HeifBytes EncodeHeif(const HeifSpec& spec) {
  heif_context* context = heif_context_alloc();
  heif_image* image = nullptr;
  heif_encoder* encoder = nullptr;
  heif_encoding_options* options = nullptr;
  HeifBytes file;
  try {
    const bool deep = spec.bits > 8;
    // Above 8 bits a sample takes two bytes, low byte first, and the pixel loop below must write
    // the same layout as is chosen here.
    const heif_chroma chroma = deep ? (spec.alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                    : (spec.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    Check(heif_image_create(spec.width, spec.height, heif_colorspace_RGB, chroma, &image), "image");
    Check(heif_image_add_plane(image, heif_channel_interleaved, spec.width, spec.height, spec.bits), "plane");
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const int channels = spec.alpha ? 4 : 3;
    // The largest sample value: 255 for 8 bits, 1023 for 10, 4095 for 12.
    const int top = (1 << spec.bits) - 1;
    for (int y = 0; y < spec.height; ++y) {
      for (int x = 0; x < spec.width; ++x) {
        // Smooth gradients the lossy codecs keep, different in each
        // channel and corner; alpha in stripes.
        const int values[4] = {(x * top) / std::max(spec.width - 1, 1), (y * top) / std::max(spec.height - 1, 1),
                               ((x + y + spec.seed * 7) * top / (spec.width + spec.height)) % (top + 1),
                               x % 4 == 0 ? 0 : top};
        // Without alpha the loop stops at three, and the fourth value is left unused.
        for (int c = 0; c < channels; ++c) {
          // The stride is in bytes and may be longer than a row's samples, so rows are found
          // through it. In a deep picture with alpha, x = 3 and c = 2 lie (3 * 4 + 2) * 2 = 28
          // bytes into the row.
          uint8_t* at = plane + static_cast<size_t>(y) * stride + static_cast<size_t>(x * channels + c) * (deep ? 2 : 1);
          // The seed shifts red too, wrapping at the top: at 8 bits with seed 1, the right edge's
          // 255 becomes 295 % 256 = 39.
          const int value = c == 0 ? (values[0] + spec.seed * 40) % (top + 1) : values[c];
          if (deep) {
            // Low byte first, as the _LE chroma formats ask: 1023 is stored as FF 03.
            at[0] = static_cast<uint8_t>(value & 0xFF);
            at[1] = static_cast<uint8_t>(value >> 8);
          } else {
            at[0] = static_cast<uint8_t>(value);
          }
        }
      }
    }
    if (spec.nclxPrimaries != 0) {
      heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
      heif_nclx_color_profile_set_color_primaries(nclx, static_cast<uint16_t>(spec.nclxPrimaries));
      heif_nclx_color_profile_set_transfer_characteristics(nclx, 13);
      // The result is kept and checked after the profile is freed, because Check may throw and the
      // catch block does not know nclx.
      const heif_error set = heif_image_set_nclx_color_profile(image, nclx);
      heif_nclx_color_profile_free(nclx);
      Check(set, "nclx");
    }
    if (!spec.iccProfile.empty()) {
      Check(heif_image_set_raw_color_profile(image, "prof", spec.iccProfile.data(), spec.iccProfile.size()), "icc");
    }
    Check(heif_context_get_encoder_for_format(context, spec.av1 ? heif_compression_AV1 : heif_compression_HEVC, &encoder),
          "encoder");
    Check(heif_encoder_set_lossy_quality(encoder, 90), "quality");
    // Chroma at half resolution, as cameras write it (and the one sampling
    // every depth of the AV1 encoder takes).
    Check(heif_encoder_set_parameter_string(encoder, "chroma", "420"), "chroma");
    options = heif_encoding_options_alloc();
    // The orientation goes to the encoder as an option; the pixels painted above are not turned.
    options->image_orientation = static_cast<heif_orientation>(spec.orientation);
    heif_image_handle* handle = nullptr;
    Check(heif_context_encode_image(context, image, encoder, options, &handle), "encode");
    if (spec.exifOrientation != 0) {
      HeifBytes exif = ExifWithOrientation(spec.exifOrientation);
      // ExifWithOrientation returns the TIFF structure alone, so the four zero bytes of the offset
      // field are put in front here.
      exif.insert(exif.begin(), {0, 0, 0, 0});
      Check(heif_context_add_exif_metadata(context, handle, exif.data(), static_cast<int>(exif.size())), "exif");
    }
    // The handle served to attach the EXIF block to the picture; the context holds the encoded
    // picture for the write below.
    heif_image_handle_release(handle);
    // 1 is the version of the writer interface. The address of file reaches AppendWritten as its
    // userdata.
    heif_writer writer = {1, AppendWritten};
    Check(heif_context_write(context, &writer, &file), "write");
  } catch (...) {
    heif_encoding_options_free(options);
    // encoder is still null when an earlier step failed, such as creating the image.
    if (encoder) heif_encoder_release(encoder);
    heif_image_release(image);
    heif_context_free(context);
    throw;
  }
  heif_encoding_options_free(options);
  heif_encoder_release(encoder);
  heif_image_release(image);
  heif_context_free(context);
  return file;
}

// Width and height are written only when decoding succeeds, so a caller should look at whether the
// result is empty first. They are the decoded image's own: with transforms applied, a quarter turn
// makes 16 x 12 into 12 x 16.
HeifBytes DecodeHeifRgb(const HeifBytes& file, bool deep, bool ignoreTransforms, int* width, int* height) {
  heif_context* context = heif_context_alloc();
  heif_image_handle* handle = nullptr;
  heif_image* image = nullptr;
  heif_decoding_options* options = heif_decoding_options_alloc();
  options->ignore_transformations = ignoreTransforms ? 1 : 0;
  HeifBytes rgb;
  heif_context_set_max_decoding_threads(context, 0);  // its tile threads do not decode grids reliably
  // libheif reads straight from the caller's buffer here, so file must stay unchanged until the
  // context is freed below. The && chain stops at the first step that fails, leaving rgb empty.
  if (heif_context_read_from_memory_without_copy(context, file.data(), file.size(), nullptr).code == heif_error_Ok &&
      heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
      heif_decode_image(handle, &image, heif_colorspace_RGB,
                        deep ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB, options)
              .code == heif_error_Ok) {
    *width = heif_image_get_width(image, heif_channel_interleaved);
    *height = heif_image_get_height(image, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    // Three channels of one or two bytes: 48 or 96 bytes for a width of 16. Copying just this much
    // of each row drops the stride's padding, so the result is tightly packed.
    const size_t rowBytes = static_cast<size_t>(*width) * (deep ? 6 : 3);
    for (int y = 0; y < *height; ++y) {
      rgb.insert(rgb.end(), plane + static_cast<size_t>(y) * stride, plane + static_cast<size_t>(y) * stride + rowBytes);
    }
  }
  heif_image_release(image);
  heif_image_handle_release(handle);
  heif_decoding_options_free(options);
  heif_context_free(context);
  return rgb;
}

// ---------------------------------------------------------------------------
// A grid, built box by box

namespace {

// Box numbers are big-endian, unlike the samples and the EXIF block above. Bits above the
// sixteenth are dropped.
void Put16(HeifBytes& out, uint32_t v) { out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)}); }
void Put32(HeifBytes& out, uint32_t v) { out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }
void PutType(HeifBytes& out, const char* type) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(type[i]));
}

HeifBytes Box(const char* type, const HeifBytes& body) {
  HeifBytes box;
  // A box's size counts its own header, four bytes of size and four of type: a 12-byte body gives
  // 20.
  Put32(box, static_cast<uint32_t>(body.size() + 8));
  PutType(box, type);
  box.insert(box.end(), body.begin(), body.end());
  return box;
}

// A full box: version and flags before the body.
HeifBytes FullBox(const char* type, uint8_t version, const HeifBytes& body) {
  HeifBytes withHeader = {version, 0, 0, 0};
  withHeader.insert(withHeader.end(), body.begin(), body.end());
  return Box(type, withHeader);
}

// Checks the range itself because the [] reads below do not.
uint32_t Get32(const HeifBytes& in, size_t at) {
  if (at + 4 > in.size()) throw std::runtime_error("box past the end");
  return uint32_t(in[at]) << 24 | uint32_t(in[at + 1]) << 16 | uint32_t(in[at + 2]) << 8 | in[at + 3];
}

// Reads a big-endian number of size bytes and moves at past it. Size 0 gives 0 and leaves at where
// it is, which TileOf relies on for iloc fields that are absent. Reading past the end throws,
// through in.at.
uint64_t GetSized(const HeifBytes& in, size_t& at, int size) {
  uint64_t v = 0;
  for (int i = 0; i < size; ++i) v = v << 8 | in.at(at++);
  return v;
}

// The body of the first box of type among those in [begin, end).
bool FindBox(const HeifBytes& in, size_t begin, size_t end, const char* type, size_t& body, size_t& bodyEnd) {
  for (size_t at = begin; at + 8 <= end;) {
    const uint32_t size = Get32(in, at);
    // A size below 8 cannot cover the header, and 0 would keep the loop on the same spot forever.
    // The special sizes 0 (to the end) and 1 (64-bit size follows) therefore end the search as not
    // found.
    if (size < 8 || at + size > end) break;
    if (std::memcmp(in.data() + at + 4, type, 4) == 0) {
      // For a full box the body found here still begins with version and flags, which the caller
      // must skip.
      body = at + 8;
      bodyEnd = at + size;
      return true;
    }
    // Steps over the whole box, so boxes nested inside it are not searched; TileOf goes down one
    // level per call.
    at += size;
  }
  return false;
}

// The hvcC box (whole) and the coded data of the one picture of a file
// libheif wrote.
struct EncodedTile {
  HeifBytes hvcc;
  HeifBytes data;
};

// Follows meta, iprp and ipco to the hvcC box, then reads iloc for the place of the coded data. It
// takes the first hvcC and the first item listed, so it suits files holding one HEVC picture.
EncodedTile TileOf(const HeifBytes& file) {
  size_t meta = 0, metaEnd = 0, b = 0, e = 0;
  if (!FindBox(file, 0, file.size(), "meta", meta, metaEnd)) throw std::runtime_error("no meta");
  meta += 4;  // version and flags
  EncodedTile tile;
  size_t iprp = 0, iprpEnd = 0, ipco = 0, ipcoEnd = 0;
  if (!FindBox(file, meta, metaEnd, "iprp", iprp, iprpEnd) || !FindBox(file, iprp, iprpEnd, "ipco", ipco, ipcoEnd) ||
      !FindBox(file, ipco, ipcoEnd, "hvcC", b, e)) {
    throw std::runtime_error("no hvcC");
  }
  // b points at the body; going back 8 bytes takes the header in as well, so MakeHeifGrid can copy
  // the box unchanged into its own ipco.
  tile.hvcc.assign(file.begin() + static_cast<long>(b - 8), file.begin() + static_cast<long>(e));
  size_t iloc = 0, ilocEnd = 0;
  if (!FindBox(file, meta, metaEnd, "iloc", iloc, ilocEnd)) throw std::runtime_error("no iloc");
  size_t at = iloc;
  const int version = file.at(at);
  at += 4;
  // Two field widths share each byte: 0x44 0x00 means 4-byte offsets and lengths and no base
  // offset. The last half byte is an index width from version 1 on.
  const int offsetSize = file.at(at) >> 4, lengthSize = file.at(at) & 15, baseSize = file.at(at + 1) >> 4,
            indexSize = version >= 1 ? file.at(at + 1) & 15 : 0;
  at += 2;
  // The item count and item id grow from two to four bytes in version 2.
  const uint64_t items = GetSized(file, at, version < 2 ? 2 : 4);
  if (items < 1) throw std::runtime_error("no item");
  // This and the next two reads are made to move at forward; their values are not used.
  GetSized(file, at, version < 2 ? 2 : 4);  // item id
  if (version >= 1) GetSized(file, at, 2);  // construction method
  GetSized(file, at, 2);                    // data reference
  const uint64_t base = GetSized(file, at, baseSize);
  const uint64_t extents = GetSized(file, at, 2);
  // An item may be stored in several extents; joined in order they make up its data.
  for (uint64_t i = 0; i < extents; ++i) {
    GetSized(file, at, indexSize);
    const uint64_t offset = base + GetSized(file, at, offsetSize);
    const uint64_t length = GetSized(file, at, lengthSize);
    if (offset + length > file.size()) throw std::runtime_error("extent past the end");
    tile.data.insert(tile.data.end(), file.begin() + static_cast<long>(offset),
                     file.begin() + static_cast<long>(offset + length));
  }
  return tile;
}

// The size property of an item: 20 bytes in all, of which 8 are the width and height.
HeifBytes Ispe(int width, int height) {
  HeifBytes body;
  Put32(body, static_cast<uint32_t>(width));
  Put32(body, static_cast<uint32_t>(height));
  return FullBox("ispe", 0, body);
}

}  // namespace

// Builds the parts from the inside out: tiles, item list, references, properties, then meta and
// mdat. The tiles use the defaults of HeifSpec, so they are 8-bit HEVC without alpha, as TileOf
// and the hvc1 item type need.
HeifBytes MakeHeifGrid(int tileWidth, int tileHeight, int width, int height, std::vector<HeifBytes>* tileFiles) {
  EncodedTile tiles[4];
  tileFiles->clear();
  for (int i = 0; i < 4; ++i) {
    HeifSpec spec;
    spec.width = tileWidth;
    spec.height = tileHeight;
    // Seeds 1 to 4 give each tile its own pattern, so a swapped tile shows up in a comparison.
    spec.seed = i + 1;
    tileFiles->push_back(EncodeHeif(spec));
    tiles[i] = TileOf(tileFiles->back());
  }
  // Item 1 is the grid, items 2 to 5 its tiles, left to right, top to
  // bottom. Properties: 1 to 4 each tile's hvcC, 5 the tiles' size, 6 the
  // grid's.
  HeifBytes hdlr = {0, 0, 0, 0};
  PutType(hdlr, "pict");
  hdlr.insert(hdlr.end(), 13, 0);  // reserved fields and an empty name
  HeifBytes pitm;
  // The primary item is 1, the grid, so a reader opens the whole picture and not a tile.
  Put16(pitm, 1);
  HeifBytes infos;
  Put16(infos, 5);
  for (uint32_t id = 1; id <= 5; ++id) {
    HeifBytes infe;
    // Version 2 of infe holds a 16-bit id, a protection index (0: none), the type and a zero-ended
    // name, empty here.
    Put16(infe, id);
    Put16(infe, 0);
    PutType(infe, id == 1 ? "grid" : "hvc1");
    infe.push_back(0);
    const HeifBytes box = FullBox("infe", 2, infe);
    infos.insert(infos.end(), box.begin(), box.end());
  }
  HeifBytes dimg;
  // From item 1 to four items; the order of the ids that follow sets each tile's place in the
  // grid.
  Put16(dimg, 1);
  Put16(dimg, 4);
  for (uint32_t id = 2; id <= 5; ++id) Put16(dimg, id);
  HeifBytes ipco;
  // ipma refers to properties by their position in ipco, counted from 1, so this order must match
  // the numbers used there.
  for (const EncodedTile& tile : tiles) ipco.insert(ipco.end(), tile.hvcc.begin(), tile.hvcc.end());
  for (const HeifBytes& box : {Ispe(tileWidth, tileHeight), Ispe(width, height)}) ipco.insert(ipco.end(), box.begin(), box.end());
  HeifBytes ipma;
  Put32(ipma, 5);
  Put16(ipma, 1);
  // Item 1 has one property, number 6: the size of the whole picture.
  ipma.insert(ipma.end(), {1, 6});
  for (uint8_t i = 0; i < 4; ++i) {
    Put16(ipma, i + 2u);
    // Two properties for each tile: its own hvcC and the shared size. The bit 0x80 marks the hvcC
    // as essential to decoding, so tile item 2 gets 0x81.
    ipma.insert(ipma.end(), {2, static_cast<uint8_t>(0x80 | (i + 1)), 5});
  }
  HeifBytes iprp = Box("ipco", ipco);
  const HeifBytes ipmaBox = FullBox("ipma", 0, ipma);
  iprp.insert(iprp.end(), ipmaBox.begin(), ipmaBox.end());

  // The grid's own data: version 0, 16-bit sizes, one more than the rows
  // and columns.
  HeifBytes gridData = {0, 0, 1, 1};
  Put16(gridData, static_cast<uint32_t>(width));
  Put16(gridData, static_cast<uint32_t>(height));

  HeifBytes ftypBody;
  PutType(ftypBody, "heic");
  Put32(ftypBody, 0);
  PutType(ftypBody, "mif1");
  PutType(ftypBody, "heic");
  const HeifBytes ftyp = Box("ftyp", ftypBody);

  // iloc needs the offsets into mdat, which follow meta: meta is built once
  // with the offsets it will have (its size does not depend on them).
  auto buildMeta = [&](uint32_t dataStart) {
    HeifBytes iloc = {0x44, 0x00};  // 4-byte offsets and lengths, no base offset
    Put16(iloc, 5);
    uint32_t at = dataStart;
    for (uint32_t id = 1; id <= 5; ++id) {
      // Item 1 is the grid's own data; tile items start at id 2, hence tiles[id - 2].
      const uint32_t length = static_cast<uint32_t>(id == 1 ? gridData.size() : tiles[id - 2].data.size());
      Put16(iloc, id);
      // Data reference 0 means this same file, and the 1 after it is the number of extents.
      Put16(iloc, 0);
      Put16(iloc, 1);
      Put32(iloc, at);
      Put32(iloc, length);
      // Items lie back to back: with dataStart 1000 the 8 bytes of grid data are at 1000 and the
      // first tile at 1008. mdat must be filled in this same order.
      at += length;
    }
    HeifBytes body;
    for (const HeifBytes& box : {FullBox("hdlr", 0, hdlr), FullBox("pitm", 0, pitm), FullBox("iloc", 0, iloc),
                                 FullBox("iinf", 0, infos), FullBox("iref", 0, Box("dimg", dimg)), Box("iprp", iprp)}) {
      body.insert(body.end(), box.begin(), box.end());
    }
    return FullBox("meta", 0, body);
  };
  const size_t metaSize = buildMeta(0).size();
  // The data starts after ftyp, meta and the 8 header bytes of mdat.
  const HeifBytes meta = buildMeta(static_cast<uint32_t>(ftyp.size() + metaSize + 8));
  HeifBytes mdat = gridData;
  for (const EncodedTile& tile : tiles) mdat.insert(mdat.end(), tile.data.begin(), tile.data.end());

  HeifBytes file = ftyp;
  file.insert(file.end(), meta.begin(), meta.end());
  const HeifBytes mdatBox = Box("mdat", mdat);
  file.insert(file.end(), mdatBox.begin(), mdatBox.end());
  return file;
}
