// The progress line of a run, as the progress window and the command line
// show it: "row / count  name", where row is the rows finished plus one
// and name the names of the rows being made, joined by ", ". With several
// names the line keeps the names that fit whole and ends with "…" for the
// rest; a first name too long alone is cut between characters.
//
//   RunProgressText(13, 48, {"big13.jpg", "big14.jpg", "big15.jpg"}, fits)
//     -> "14 / 48  big13.jpg, big14.jpg, …"
#pragma once

#include <functional>
#include <vector>

#include "platform/base/CString.h"

// fits says whether a text fits the line; a line of one name is never cut.
CString RunProgressText(int finished, int count, const std::vector<CString>& making,
                        const std::function<bool(const CString&)>& fits);
