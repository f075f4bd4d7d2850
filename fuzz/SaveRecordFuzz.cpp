// libFuzzer program for fuzz::SaveRecordEntry; `make fuzz` builds and runs it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken = fuzz::SaveRecordEntry(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "SaveRecord: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
