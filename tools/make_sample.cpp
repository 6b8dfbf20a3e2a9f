// make-sample <dir>: writes the sample hotlap folder <dir>/hotlap/
// (testfiles/sample_folder.h).
#include <cstdio>
#include <string>

#include "testfiles/sample_folder.h"

// Exit status 2 means wrong usage, 1 a failed write and 0 success; each outcome prints exactly one
// line.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-sample <dir>   (writes <dir>/hotlap/)\n");
    return 2;
  }
  std::string hotlap;
  // hotlap is printed on failure too, so the error names whatever path WriteSampleFolder left in
  // it.
  if (!fixtures::WriteSampleFolder(argv[1], hotlap)) {
    std::fprintf(stderr, "make-sample: cannot write %s\n", hotlap.c_str());
    return 1;
  }
  std::printf("make-sample: wrote %s\n", hotlap.c_str());
  return 0;
}
