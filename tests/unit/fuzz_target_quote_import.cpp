// The quote import fuzz target under a name of its own, so that the regression
// test runs its inputs through the very same code without libFuzzer.
#define LLVMFuzzerTestOneInput qx_fuzz_quote_import
#include "fuzz/quote_import_fuzz.cpp"
