// libFuzzer's entry for one fuzz target; FUZZ_INPUT names the target's input
// function (fuzz_targets.h), set by the build for each fuzzer.

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FUZZ_INPUT(data, size);
}
