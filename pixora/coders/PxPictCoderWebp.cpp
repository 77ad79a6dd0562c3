#include "pixora/coders/PxPictCoderWebp.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/files/File.h"

namespace {

constexpr UINT kFeedBytes = 64 * 1024;

const char kUnreadable[] = "WebP:ファイルを読み込めませんでした。";

// libwebp's status in the words of its own names.
const char* StatusName(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OK:
      return "OK";
    case VP8_STATUS_OUT_OF_MEMORY:
      return "OUT_OF_MEMORY";
    case VP8_STATUS_INVALID_PARAM:
      return "INVALID_PARAM";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "BITSTREAM_ERROR";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "UNSUPPORTED_FEATURE";
    case VP8_STATUS_SUSPENDED:
      return "SUSPENDED";
    case VP8_STATUS_USER_ABORT:
      return "USER_ABORT";
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "NOT_ENOUGH_DATA";
  }
  return "?";
}

[[noreturn]] void ThrowUnreadable(VP8StatusCode status) {
  CString text;
  text.Format("%s\n\nlibwebp: %s", kUnreadable, StatusName(status));
  throw text;
}

// Appends up to bytes of the file to data; false at the end of the file.
bool ReadMore(CFile& file, std::vector<uint8_t>& data, UINT bytes) {
  const size_t had = data.size();
  data.resize(had + bytes);
  const UINT got = file.Read(data.data() + had, bytes);
  data.resize(had + got);
  return got > 0;
}

// The start of the file, as far as libwebp needs it for the features, and
// the features. Throws for a file libwebp does not take.
WebPBitstreamFeatures ReadFeatures(CFile& file, std::vector<uint8_t>& head) {
  WebPBitstreamFeatures features;
  for (;;) {
    // libwebp takes no data at all for a wrong argument.
    const VP8StatusCode status =
        head.empty() ? VP8_STATUS_NOT_ENOUGH_DATA : WebPGetFeatures(head.data(), head.size(), &features);
    if (status == VP8_STATUS_OK) break;
    if (status != VP8_STATUS_NOT_ENOUGH_DATA || !ReadMore(file, head, kFeedBytes)) ThrowUnreadable(status);
  }
  if (features.width <= 0 || features.height <= 0) ThrowUnreadable(VP8_STATUS_BITSTREAM_ERROR);
  return features;
}

// The frames of an animation are not read: its first frame alone is not
// the picture.
void CheckStill(const WebPBitstreamFeatures& features) {
  if (features.has_animation) throw CString("WebP:アニメーションには対応していません。");
}

struct DemuxerDelete {
  void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

// The profile of the file's ICCP chunk, which comes before the picture's
// data; data holds the start of the file and grows by what more of it the
// chunk needs. None when the file holds no profile.
PxColourProfile ProfileOf(CFile& file, std::vector<uint8_t>& data) {
  for (;;) {
    const WebPData whole = {data.data(), data.size()};
    WebPDemuxState state = WEBP_DEMUX_PARSING_HEADER;
    const std::unique_ptr<WebPDemuxer, DemuxerDelete> demuxer(WebPDemuxPartial(&whole, &state));
    if (demuxer) {
      if ((WebPDemuxGetI(demuxer.get(), WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG) == 0) return nullptr;
      WebPChunkIterator chunk;
      if (WebPDemuxGetChunk(demuxer.get(), "ICCP", 1, &chunk)) {
        PxColourProfile profile = MakeColourProfile(chunk.chunk.bytes, chunk.chunk.size);
        WebPDemuxReleaseChunkIterator(&chunk);
        return profile;
      }
      // The picture's frames begin after where the chunk would be.
      if (state == WEBP_DEMUX_DONE || WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT) > 0) return nullptr;
    } else if (state == WEBP_DEMUX_PARSE_ERROR) {
      return nullptr;
    }
    if (!ReadMore(file, data, kFeedBytes)) return nullptr;
  }
}

struct IncrementalDecoderDelete {
  void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};

}  // namespace

void CPxPictCoderWebp::Decode() {
  std::vector<uint8_t> data;
  const WebPBitstreamFeatures features = ReadFeatures(*m_file, data);
  CheckStill(features);
  m_sink->SetColourProfile(ProfileOf(*m_file, data));

  // Three-byte blue, green, red rows into an output buffer that libwebp
  // makes once it knows the size and frees with the decoder.
  const std::unique_ptr<WebPIDecoder, IncrementalDecoderDelete> decoder(WebPINewRGB(MODE_BGR, nullptr, 0, 0));
  if (!decoder) ThrowUnreadable(VP8_STATUS_OUT_OF_MEMORY);

  CPxRowSink& sink = *m_sink;
  sink.Begin(features.width, features.height, 24, PictTypeRgb, nullptr, nullptr, PixelsToBeWritten);
  const size_t rowBytes = static_cast<size_t>(features.width) * 3;
  if (sink.GetLineSize() < rowBytes) throw CString(kUnreadable);

  int handed = 0;  // rows given to the sink so far
  for (;;) {
    const VP8StatusCode status = WebPIAppend(decoder.get(), data.data(), data.size());
    if (status != VP8_STATUS_OK && status != VP8_STATUS_SUSPENDED) {
      sink.ClearRowsFrom(handed);
      ThrowUnreadable(status);
    }
    int lastY = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    const uint8_t* rows = WebPIDecGetRGB(decoder.get(), &lastY, &width, &height, &stride);
    if (rows) {
      if (width != features.width || height != features.height) throw CString(kUnreadable);
      for (; handed < std::min(lastY, height); ++handed) {
        std::memcpy(sink.Row(handed), rows + static_cast<size_t>(handed) * static_cast<size_t>(stride), rowBytes);
      }
    }
    if (status == VP8_STATUS_OK) break;
    data.clear();
    if (!ReadMore(*m_file, data, kFeedBytes)) {
      // The file ended before the picture did.
      sink.ClearRowsFrom(handed);
      ThrowUnreadable(VP8_STATUS_NOT_ENOUGH_DATA);
    }
  }
  if (handed != features.height) throw CString(kUnreadable);
}

void CPxPictCoderWebp::DecodeInfo() {
  std::vector<uint8_t> head;
  const WebPBitstreamFeatures features = ReadFeatures(*m_file, head);
  NoteInfoRefusal([&] { CheckStill(features); });
  m_infoProfile = ProfileOf(*m_file, head);
  if (m_sizeTarget) *m_sizeTarget = CSize(features.width, features.height);
  if (m_bitCountTarget) *m_bitCountTarget = 24;
  // libwebp's output holds the whole picture at three bytes a pixel, and
  // its incremental decoder keeps a copy of the data it was fed. A lossless
  // picture is decoded whole at four bytes a pixel, beside the images of
  // its transforms and entropy codes (at most a quarter of a byte a pixel
  // each, four of them) and 16 rows of its cache; a lossy one with alpha
  // holds its alpha plane.
  const unsigned long long pixels =
      static_cast<unsigned long long>(features.width) * static_cast<unsigned long long>(features.height);
  m_readWorkingBytes = pixels * 3 + m_file->GetLength();
  if (features.format != 1) m_readWorkingBytes += pixels * 5 + 16ull * 4 * static_cast<unsigned>(features.width);
  if (features.format == 1 && features.has_alpha) m_readWorkingBytes += pixels;
  m_readRowsInOrder = true;
}

void CPxPictCoderWebp::Encode() { throw CString("WebP:この形式での保存には対応していません。"); }
