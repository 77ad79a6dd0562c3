// The progress line of a run: the rows finished plus one, then the names
// being made; with several, as many whole names as fit and "…" for the
// rest, a first name too long alone cut between characters; one name is
// never cut.
#include <gtest/gtest.h>

#include <vector>

#include "glimmerdex/engine/RunProgressText.h"

namespace {
TEST(RunProgressText, NamesThatFitWholeThenAMarkForTheRest) {
  const std::vector<CString> three = {"big13.jpg", "big14.jpg", "big15.jpg"};
  const struct {
    int finished;
    std::vector<CString> making;
    int bytes;  // the width of the line, in bytes here
    CString shown;
  } cases[] = {
      {13, three, 80, "14 / 48  big13.jpg, big14.jpg, big15.jpg"},
      {13, three, 33, "14 / 48  big13.jpg, big14.jpg, …"},
      {13, three, 32, "14 / 48  big13.jpg, …"},
      {13, three, 14, "14 / 48  big…"},
      {13, {"夕焼けの海.jpg", "b.jpg"}, 17, "14 / 48  夕焼け…"},  // two bytes a character
      {13, {"夕焼けの海.jpg", "b.jpg"}, 16, "14 / 48  夕焼…"},
      {0, {"a-very-long-name-of-one-worker.jpg"}, 10, "1 / 48  a-very-long-name-of-one-worker.jpg"},
      {47, {}, 10, "48 / 48  "},
      {48, {}, 10, "48 / 48  "},  // every row finished
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const CString text =
        RunProgressText(c.finished, 48, c.making, [&](const CString& line) { return line.GetLength() <= c.bytes; });
    EXPECT_EQ(text, c.shown);
  }
}
}  // namespace
