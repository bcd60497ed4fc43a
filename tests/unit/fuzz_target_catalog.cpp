// The catalog fuzz target under a name of its own, so that the regression
// test runs its inputs through the very same code without libFuzzer.
#define LLVMFuzzerTestOneInput qx_fuzz_catalog
#include "fuzz/catalog_fuzz.cpp"
