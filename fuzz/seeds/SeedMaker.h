/* The main of the seed makers: the folder to write into as the one
 * argument, then each seed in turn; the first that cannot be written ends
 * the tool with an error. */
#pragma once

#include <stddef.h>
#include <stdio.h>

/* Writes seed number index into folder; nonzero when it was written. */
typedef int (*SeedWriter)(const char* folder, size_t index);

static int SeedMakerMain(int argc, char** argv, size_t count, SeedWriter write) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  for (size_t i = 0; i < count; ++i) {
    if (!write(argv[1], i)) {
      fprintf(stderr, "%s: cannot write seed %zu into %s\n", argv[0], i, argv[1]);
      return 1;
    }
  }
  return 0;
}
