// The sample hotlap folder: a competition of six drivers on one track whose
// entries show every kind of report the checker gives. make-sample writes it
// for the README and the program's first start; the tests run over it.
#pragma once

#include <string>

namespace fixtures {

// Writes <dir>/hotlap/ afresh (an existing one is removed first) and sets
// `hotlapPath` to its path. Every call writes the same bytes. False when a
// folder or file cannot be written.
bool WriteSampleFolder(const std::string& dir, std::string& hotlapPath);

}  // namespace fixtures
