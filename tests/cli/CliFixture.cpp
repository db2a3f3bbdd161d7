#include "CliFixture.h"

#include <sstream>

#include "Run.h"
#include "support/TestFolder.h"

namespace velmoria::cli::test {

Outcome RunCli(const Words& words, FileSystem& fs) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = Run(words, out, err, fs);
    return {status, out.str(), err.str()};
}

UnitImage WithFlags(std::uint8_t seed, const CorpsFlagSet& flags) {
    UnitImage image = velmoria::test::PatternImage(seed);
    for (Corps corps : kAllCorps) {
        const CorpsFlags wanted = flags[CorpsIndex(corps)];
        const std::uint8_t bits = static_cast<std::uint8_t>((wanted.ground ? 0x01 : 0) | (wanted.air ? 0x02 : 0));
        for (std::size_t unit = 0; unit < CorpsTable(corps).baseOffsets.size(); ++unit) {
            std::uint8_t& flagByte = FlagByte(image, corps, unit);
            flagByte = static_cast<std::uint8_t>((flagByte & 0xFC) | bits);
        }
    }
    return image;
}

std::uint8_t& FlagByte(UnitImage& image, Corps corps, std::size_t unit) {
    return image.at(CorpsTable(corps).baseOffsets[unit] + 22u);
}

std::string ErrorLines(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& message : messages) text += "velmoria-cli: " + message + "\n";
    return text;
}

}  // namespace velmoria::cli::test
