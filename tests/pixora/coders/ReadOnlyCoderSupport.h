// Helpers of the tests of the coders that only read their format (HEIF and
// AVIF, JPEG XL): what an information read gives, the refusal of every
// write, and how far two lossy decodings lie apart.
#pragma once

#include "pixora/coders/PxPictCoder.h"
#include "platform/base/CString.h"
#include "tests/support/PictTestSupport.h"

// What ReadInfo of path gives through coder, and what it leaves the coder
// knowing of a later read.
struct CoderInfoRead {
  CString thrown;
  int bitCount = 0;
  CSize size;
  CString refusal;
  unsigned long long working = 0;
  bool inOrder = false;
};

CoderInfoRead ReadInfoThrough(CPxPictCoder& coder, const CString& path);

// Writing a picture to a file called name through the image facade fails
// with one box holding refusal, and leaves no file behind.
void ExpectNothingWritten(const char* name, const CString& refusal);

// The largest difference of two samples at one place; 256 when the sizes
// differ.
int WorstDifference(const Bytes& a, const Bytes& b);
