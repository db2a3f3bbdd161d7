// Reading a unit file and its corps: any file of the unit size is read whole, any other length is
// refused; and writing a corps's flags back as they were read changes only the flag bits of that
// corps's units and makes them agree.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "CorpsTable.h"
#include "FuzzCheck.h"
#include "WholeImage.h"

namespace {

// The fuzzer's input as an open file.
class InputFile final : public velmoria::ReadableFile {
public:
    explicit InputFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t Size() override { return bytes_.size(); }
    std::size_t ReadFromStart(std::span<std::uint8_t> buffer) override {
        const std::size_t count = std::min(buffer.size(), bytes_.size());
        std::copy_n(bytes_.begin(), count, buffer.begin());
        return count;
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// Per corps, the bits of each byte that writing the corps's flags leaves alone: all but bits 0 and
// 1 of its units' flag bytes.
using KeptBits = std::array<velmoria::UnitImage, velmoria::kAllCorps.size()>;

const KeptBits& Kept() {
    static const KeptBits kept = [] {
        KeptBits bits;
        for (velmoria::Corps corps : velmoria::kAllCorps) {
            velmoria::UnitImage& mask = bits[velmoria::CorpsIndex(corps)];
            mask.fill(0xFF);
            for (std::uint16_t base : velmoria::CorpsTable(corps).baseOffsets) {
                mask[base + velmoria::kFlagByteOffset] = static_cast<std::uint8_t>(~velmoria::kFlagBits);
            }
        }
        return bits;
    }();
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputFile file({data, size});
    const std::optional<velmoria::UnitImage> image = velmoria::ReadWholeImage(file, "fuzz input");
    FUZZ_CHECK(image.has_value() == (size == velmoria::kUnitFileSize));
    if (!image) return 0;
    FUZZ_CHECK(std::ranges::equal(*image, std::span(data, size)));
    for (velmoria::Corps corps : velmoria::kAllCorps) {
        const velmoria::CorpsFlags shown = velmoria::ReadCorpsFlags(*image, corps);
        velmoria::UnitImage applied = *image;
        velmoria::ApplyCorpsFlags(applied, corps, shown);
        FUZZ_CHECK(velmoria::ReadCorpsFlags(applied, corps) == shown);
        FUZZ_CHECK(velmoria::CorpsFlagsUniform(applied, corps));
        const velmoria::UnitImage& kept = Kept()[velmoria::CorpsIndex(corps)];
        for (std::size_t offset = 0; offset < applied.size(); ++offset) {
            FUZZ_CHECK((applied[offset] & kept[offset]) == ((*image)[offset] & kept[offset]));
        }
    }
    return 0;
}
