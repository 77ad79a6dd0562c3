// Work over the indexes of a list on a few threads: pages written at once,
// the file system asked about many rows at once.
#pragma once

#include <functional>

// Runs write(0) ... write(count - 1) on up to jobs threads (below 1: one
// per core), taken in index order. Once one fails no further index is
// started; the first failure in index order is thrown again once the
// others under way are done (what they wrote stays). One job thus writes
// up to the failing index, as a plain loop does.
void WriteEach(int count, int jobs, const std::function<void(int)>& write);
