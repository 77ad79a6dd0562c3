// The photo metadata reader on arbitrary bytes: no crash, no hang, no read
// outside the input, and whatever it reads is in the forms the pages
// write: a date as "YYYY-MM-DD HH:MM:SS" or none, a position on the globe,
// texts without control characters.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "glimmerdex/engine/PhotoMetadata.h"

namespace {
void RequireText(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    if (static_cast<unsigned char>(text[i]) < 0x20) std::abort();
  }
  if (!text.IsEmpty() && (text[0] == ' ' || text[text.GetLength() - 1] == ' ')) std::abort();
}

void RequireDate(const CString& date) {
  if (date.IsEmpty()) return;
  const char* form = "0000-00-00 00:00:00";
  if (date.GetLength() != 19) std::abort();
  for (int i = 0; i < 19; ++i) {
    const bool digit = date[i] >= '0' && date[i] <= '9';
    if (form[i] == '0' ? !digit : date[i] != form[i]) std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PhotoMetadata m = PhotoMetadataOfBytes(data, size);
  RequireDate(m.dateTaken);
  if (m.hasPosition && (!std::isfinite(m.latitude) || !std::isfinite(m.longitude) || std::fabs(m.latitude) > 90 ||
                        std::fabs(m.longitude) > 180)) {
    std::abort();
  }
  for (const CString* text : {&m.camera, &m.lens, &m.exposureTime, &m.fNumber, &m.iso, &m.focalLength, &m.title,
                              &m.description, &m.creator, &m.rights}) {
    RequireText(*text);
  }
  for (const CString& keyword : m.keywords) {
    if (keyword.IsEmpty()) std::abort();
    RequireText(keyword);
  }
  return 0;
}
