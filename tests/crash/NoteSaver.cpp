// Saves one note again and again, flipping every byte each time, or, told to restore, restores the
// note's newest backup once; and stops for good at the chosen step of its file system, where it waits
// to be killed. Writes one byte to its standard output as it starts and one more as it stops at that
// step, so that whoever kills it knows where it is.
// Usage: note_saver <folder> <slot> <step> [restore]    (steps are counted from 1)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FileError.h"
#include "Inverted.h"
#include "Notes.h"
#include "support/FaultyFileSystem.h"

#ifdef _WIN32
#include "WideText.h"
#endif

namespace {

// Should its killer die first, the saver still stops by itself.
constexpr std::chrono::seconds kLifetime{60};

void Signal(char byte) {
    std::fputc(byte, stdout);
    std::fflush(stdout);
}

// Does one piece of work again and again until it fails or its lifetime ends.
using Work = std::function<bool()>;

int RunUntilKilled(const Work& work) {
    Signal('+');
    const auto end = std::chrono::steady_clock::now() + kLifetime;
    try {
        while (std::chrono::steady_clock::now() < end) {
            if (!work()) return 3;
        }
    } catch (const velmoria::FileError& error) {
        std::fprintf(stderr, "note_saver: %s\n", error.what());
        return 4;
    }
    return 0;
}

int Run(const std::vector<std::string>& args) {
    const bool restore = args.size() == 5 && args[4] == "restore";
    if (args.size() != 4 && !restore) {
        std::fprintf(stderr, "usage: note_saver <folder> <slot> <step> [restore]\n");
        return 2;
    }
    const std::string& folder = args[1];
    const velmoria::NoteSlot slot = std::stoi(args[2]);
    const int stopAt = std::stoi(args[3]);
    int reached = 0;
    const velmoria::test::Fault stopThere = [&](const std::string&) {
        if (++reached != stopAt) return;
        Signal('!');
        std::this_thread::sleep_for(kLifetime);
        std::_Exit(5);
    };
    velmoria::test::FaultyFileSystem fs(stopThere);
    const auto said = [](const velmoria::NoteMessage& message) {
        std::fprintf(stderr, "note_saver: %s\n", message.text.c_str());
        return false;
    };
    velmoria::NoteResult<velmoria::Notes> notes = velmoria::Notes::Open({fs, velmoria::CurrentLocalTime}, folder);
    if (!notes) {
        said(notes.message());
        return 3;
    }
    const auto flip = [](velmoria::UnitImage& image) { image = velmoria::test::Inverted(image); };
    const Work save = [&] {
        const velmoria::NoteResult<velmoria::Edited> saved = notes->Edit(slot, flip);
        return saved ? true : said(saved.message());
    };
    bool restored = false;
    const Work restoreOnce = [&] {
        if (!restored) {
            const velmoria::NoteResult<velmoria::Restored> done = notes->Restore(slot, std::nullopt);
            restored = done ? true : said(done.message());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return restored;
    };
    return RunUntilKilled(restore ? restoreOnce : save);
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(velmoria::Narrow(argv[i]));
    return Run(args);
}
#else
int main(int argc, char** argv) { return Run({argv, argv + argc}); }
#endif
