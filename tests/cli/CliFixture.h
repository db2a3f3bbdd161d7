#pragma once

#include <array>
#include <string>
#include <vector>

#include "CorpsTable.h"
#include "FileSystem.h"
#include "UnitImage.h"

namespace velmoria::cli::test {

using Words = std::vector<std::string>;
using CorpsFlagSet = std::array<CorpsFlags, kAllCorps.size()>;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// The command line run in-process, as the program's main would run it.
Outcome RunCli(const Words& words, FileSystem& fs = NativeFileSystem());

// velmoria::test::PatternImage(seed) with every unit of each corps carrying that corps's flags in
// bits 0 and 1; the pattern's bits 2 to 7 differ from unit to unit and stay as they are.
UnitImage WithFlags(std::uint8_t seed, const CorpsFlagSet& flags);

// The flag byte of a corps's unit, `unit` counting from its display entry.
std::uint8_t& FlagByte(UnitImage& image, Corps corps, std::size_t unit);

// "velmoria-cli: " before each message, one line each, as standard error shows them.
std::string ErrorLines(const std::vector<std::string>& messages);

}  // namespace velmoria::cli::test
