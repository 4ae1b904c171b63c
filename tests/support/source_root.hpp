// The checkout the tests were built from, for the few that read a file of the tree.
// The path is compiled into one generated file of the build folder rather than into
// every test object, so that the objects read alike in every checkout and one
// checkout's compiled tests serve another from the compiler cache.
#pragma once

namespace tn::test {
const char* source_root();  // absolute, without a trailing slash
}  // namespace tn::test
