#pragma once

#include <array>
#include <string>
#include <vector>

#include "CorpsTable.h"
#include "FileSystem.h"
#include "UnitImage.h"
#include "support/UnitFiles.h"

namespace velmoria::cli::test {

using Words = std::vector<std::string>;
using velmoria::CorpsFlagSet;
using velmoria::test::FlagByte;
using velmoria::test::WithFlags;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// `words` with --dir `folder` put after the command's name: the command run on that game folder.
Words InFolder(Words words, const std::string& folder);

// The command line run in-process, as the program's main would run it.
Outcome RunCli(const Words& words, FileSystem& fs = NativeFileSystem());

// Each message on its line, as standard error shows them.
std::string ErrorLines(const std::vector<std::string>& messages);

}  // namespace velmoria::cli::test
