/*
 * Offers whole lists of names to the caller's fits from the longest down, and when none fits grows
 * the first name from nothing until it no longer does.
 */
#include "glimmerdex/engine/RunProgressText.h"

#include "platform/base/Mbcs.h"

namespace {
const char kMore[] = "…";
const char kJoin[] = ", ";
}  // namespace

CString RunProgressText(int finished, int count, const std::vector<CString>& making,
                        const std::function<bool(const CString&)>& fits) {
  CString head;
  // The row number stops at count: with 48 of 48 finished the line reads 48 / 48, not 49 / 48.
  head.Format("%d / %d  ", finished + 1 > count ? count : finished + 1, count);
  if (making.size() <= 1) return head + (making.empty() ? CString() : making[0]);
  CString all = head + making[0];
  for (size_t i = 1; i < making.size(); ++i) all += kJoin + making[i];
  if (fits(all)) return all;
  // As many whole names as fit beside the mark for the others.
  for (size_t shown = making.size() - 1; shown >= 1; --shown) {
    CString text = head + making[0];
    for (size_t i = 1; i < shown; ++i) text += kJoin + making[i];
    text += kJoin;
    text += kMore;
    if (fits(text)) return text;
  }
  // Not even one: the first name cut between characters.
  const CString& first = making[0];
  const char* bytes = first.GetString();
  int end = 0;
  // The least the line shows, returned without asking fits when not even one character has room.
  CString cut = head + kMore;
  while (end < first.GetLength()) {
    const int next = end + MbcsCharLength(bytes, end, first.GetLength());
    const CString longer = head + first.Left(next) + kMore;
    if (!fits(longer)) break;
    cut = longer;
    end = next;
  }
  return cut;
}
