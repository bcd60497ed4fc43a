// The portfolio fuzz target under a name of its own, so that the regression
// test runs its inputs through the very same code without libFuzzer.
#define LLVMFuzzerTestOneInput qx_fuzz_portfolio
#include "fuzz/portfolio_fuzz.cpp"
