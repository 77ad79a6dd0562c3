// The style reader on arbitrary bytes. Beyond not crashing, whatever it
// reads must write back within the format's limits and read again to the
// same record (the head text aside, which gains a line end by design). A
// head text holding the line "[/HEAD]" is the one text the format cannot
// hold; such a record is not read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "glimmerdex/catalog/CatalogSettings.h"
#include "glimmerdex/catalog/GxStyleFile.h"
#include "platform/headless/HeadlessHost.h"

namespace {
const CatalogSettings& Defaults() {
  static const CatalogSettings defaults;
  return defaults;
}

bool HoldsHeadEndLine(CString headText) {
  headText.Remove('\r');
  const CString text = "\n" + headText + "\n";
  return text.Find("\n[/HEAD]\n") >= 0;
}

CString Written(CatalogSettings& record) {
  CGxStyleFile style;
  style.SetSettings(&record);
  return style.FormatText();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CHeadlessHost host;
  host.ClearBoxes();

  CatalogSettings record = Defaults();
  CGxStyleFile style;
  style.SetSettings(&record);
  try {
    style.ReadText(reinterpret_cast<const char*>(data), size);
  } catch (const CString&) {
    return 0;  // refused: not a style file, or too old
  }

  CString text;
  try {
    text = Written(record);
  } catch (const CString&) {
    std::abort();  // a value read from a file must fit in a file
  }

  if (HoldsHeadEndLine(record.headText)) return 0;
  host.ClearBoxes();
  CatalogSettings again = Defaults();
  CGxStyleFile reader;
  reader.SetSettings(&again);
  reader.ReadText(text.GetString(), static_cast<size_t>(text.GetLength()));
  if (!host.Boxes().empty()) std::abort();  // the writer's own file reads without complaint
  again.headText = record.headText;
  if (Written(again) != text) std::abort();
  return 0;
}
