// The setup record fuzz target under a name of its own, so that the regression
// test runs its inputs through the very same code without libFuzzer.
#define LLVMFuzzerTestOneInput qx_fuzz_setup_record
#include "fuzz/setup_record_fuzz.cpp"
