// libFuzzer program for fuzz::CellAddressEntry; `make fuzz` builds and runs it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken = fuzz::CellAddressEntry(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "CellAddress: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
