#pragma once
// The bodies of the fuzz targets, shared by the libFuzzer programs (fuzz/*Fuzz.cpp) and by
// the replay test, which runs every input kept under tests/fuzz/<name>/ through the same
// function in the ordinary test build.
//
//   std::string broken = fuzz::CsvReaderEntry(data, size);
//   if (!broken.empty()) std::abort();  // a property of the reader did not hold
//
// Each entry feeds the bytes to the code under test and checks what must hold for any
// input (no exception escapes, decoded records encode back to themselves, a refused read
// changes nothing); it returns what did not hold, or empty text. Crashes and undefined
// behaviour are left to the sanitizers. Not supported: running entries on several threads
// at once (the parameter store logs through the main-thread log).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// scenario::CsvReader::Read over the bytes as sheet text.
std::string CsvReaderEntry(const uint8_t* data, size_t size);
// scenario::CommandParser over the sheet read from the bytes, with fixed setting sheets.
std::string CommandParserEntry(const uint8_t* data, size_t size);
// The bytes as a parameter name or cell address of a fixed store, and as expression text.
std::string CellAddressEntry(const uint8_t* data, size_t size);
// SaveRecord::Decode, SystemSaveData::Decode and ScenarioParams::Read over the bytes, both
// as they are and framed with a valid header and checksum so the decoders' bodies are reached.
std::string SaveRecordEntry(const uint8_t* data, size_t size);

struct Target {
    const char* name;  // the corpus folder under tests/fuzz/ and the program's name prefix
    std::string (*entry)(const uint8_t* data, size_t size);
};
const std::vector<Target>& Targets();

}  // namespace fuzz
