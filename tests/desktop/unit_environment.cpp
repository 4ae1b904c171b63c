// The unit tests write logs and crash reports into a data folder of their own,
// never into the user's: LOCALAPPDATA is set before any test asks for the folder.
// Their recordings encode with x264's quickest preset (below).
#include <cstdlib>
#include <fstream>

#include "child_process.hpp"

namespace {

struct UnitDataFolder {
    std::filesystem::path folder = torven_test::fresh_folder("unit");
    UnitDataFolder() { setenv("LOCALAPPDATA", folder.c_str(), 1); }
    ~UnitDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};
const UnitDataFolder unit_data_folder;

// The program asks ffmpeg for x264's "medium" preset, which is most of what a recording test costs.
// The tests check what a video holds (its codec, size, frames and length) and the arguments the
// program passes (through a stand-in ffmpeg of their own), not how hard x264 worked: the ffmpeg
// that the program finds on PATH is the real one with "ultrafast" in place of "medium".
constexpr const char* quick_ffmpeg = R"(#!/bin/sh
for word do
    shift
    if [ "$previous" = "-preset" ] && [ "$word" = "medium" ]; then word=ultrafast; fi
    set -- "$@" "$word"
    previous=$word
done
exec /usr/bin/ffmpeg "$@"
)";

struct QuickFfmpeg {
    std::filesystem::path folder = torven_test::fresh_folder("ffmpeg");
    QuickFfmpeg() {
        if (!std::filesystem::exists("/usr/bin/ffmpeg")) return;
        const std::filesystem::path program = folder / "ffmpeg";
        std::ofstream(program) << quick_ffmpeg;
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        setenv("PATH", (folder.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
    }
    ~QuickFfmpeg() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};
const QuickFfmpeg quick_ffmpeg_on_path;

}  // namespace
