#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "TestFolder.h"

namespace velmoria::test {

// How long a test waits for DOSBox to reach a step: far longer than it ever needs.
inline constexpr std::chrono::milliseconds kDosBoxLimit = std::chrono::seconds(60);

// DOSBox, the emulator the game runs in, run headless on a game folder while the test works on the
// folder from outside, as a player's editor does beside the game. Its drive C: is the game folder;
// its drive D: is a folder of its own, current while its commands run, where the test and the DOS
// commands hand each other files. The commands run once, in order, and then DOSBox ends.
//
// DOSBox keeps each folder's listing once it has read it, so a file that appears on the host stays
// unseen until RESCAN on that drive; the waits therefore RESCAN drive D: only, and leave what
// DOSBox knows of the game folder as the commands made it.
//
// Under Wine, a Windows test program starts the Linux DOSBox like any program (Wine runs a Unix
// program it is asked to), but gets no handle to it: it ends by its commands, by the signal
// "STOP" that the destructor gives, or at the latest after a time limit.
class DosBox {
public:
    using Commands = std::vector<std::string>;
    using Files = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

    // Puts `files` on D: and starts DOSBox running `commands`. Throws std::runtime_error when
    // DOSBox is missing or cannot start.
    DosBox(const TestFolder& game, const Commands& commands, const Files& files = {});
    ~DosBox();
    DosBox(const DosBox&) = delete;
    DosBox& operator=(const DosBox&) = delete;

    // DOS commands: wait until the test gives `signal`; tell the test that `report` is reached;
    // read the game folder's listing again. Names are DOS names: up to 8 letters or digits.
    static Commands AwaitSignal(std::string_view signal);
    static std::string Report(std::string_view report);
    static Commands RescanGameFolder();

    // Gives the DOS commands `signal`.
    void Signal(std::string_view signal) const;
    // Waits up to `limit` until the DOS commands report `report`; false when they did not.
    bool AwaitReport(std::string_view report, std::chrono::milliseconds limit = kDosBoxLimit) const;
    // A file the DOS commands wrote on D:; nothing when there is none.
    std::optional<std::vector<std::uint8_t>> Read(std::string_view name) const;

private:
    TestFolder own_{"dosbox"};
    ChildProcess dosbox_;
};

}  // namespace velmoria::test
