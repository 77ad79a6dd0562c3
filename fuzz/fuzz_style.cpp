// The style reader on arbitrary bytes: no crash, no read outside the input,
// whatever it reads writes back within the format's line limit, and the
// written text reads back, without a message, to the same record. The keys
// are Shift-JIS bytes whatever the compiler's execution character set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/engine/GxStyleFile.h"
#include "platform/headless/HeadlessHost.h"

namespace {
const CatalogSettings& Defaults() {
  static const CatalogSettings defaults;
  return defaults;
}

// The one text the format cannot hold: a head text line "[/HEAD]".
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

void RequireSameRecordReadBack(CHeadlessHost& host, const CatalogSettings& record, const CString& text) {
  host.ClearBoxes();
  CatalogSettings again = Defaults();
  CGxStyleFile reader;
  reader.SetSettings(&again);
  reader.ReadText(text.GetString(), static_cast<size_t>(text.GetLength()), BoxMessages());
  if (!host.Boxes().empty()) std::abort();  // the writer's own file reads without complaint
  again.headText = record.headText;         // gains a line end by design
  if (Written(again) != text) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CHeadlessHost host;
  host.ClearBoxes();

  CatalogSettings record = Defaults();
  CGxStyleFile style;
  style.SetSettings(&record);
  try {
    style.ReadText(reinterpret_cast<const char*>(data), size, BoxMessages());
  } catch (const CString&) {
    return 0;  // refused: not a style file, or too old
  }

  CString text;
  try {
    text = Written(record);
  } catch (const CString&) {
    std::abort();  // a value read from a file must fit in a file
  }
  if (!HoldsHeadEndLine(record.headText)) RequireSameRecordReadBack(host, record, text);
  return 0;
}
