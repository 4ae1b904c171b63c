// Narration in process: pronunciations, the settings reader, spoken clips and
// their cache (with stand-in programs written as shell scripts), the WAV reader,
// the narration step on a recorder, the track and the mux against an ffmpeg
// stand-in that logs its arguments and plays back a chosen error output.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <cmath>
#include <cstring>
#include <fstream>

#include "automation/automation_run.hpp"
#include "child_process.hpp"
#include "narrate/narration_settings.hpp"
#include "narrate/pronunciations.hpp"
#include "narrate/spoken_clip.hpp"
#include "record/narration_audio.hpp"
#include "record/recorder.hpp"
#include "record/side_files.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven;
using torven_test::fresh_folder;
using torven_test::lines_of;
using torven_test::read_text;
namespace fs = std::filesystem;
using namespace std::string_literals;

// A text that doesn't parse fails the test but does not stop it, so the caller gets null to go on
// with instead of reading a missing value.
tn::JsonValue json(const char* text) {
    auto value = tn::json_parse(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : tn::JsonValue::null();
}

Pronunciations rules_of(const char* text) {
    auto rules = parse_pronunciations(json(text));
    EXPECT_TRUE(rules) << text;
    return rules ? *rules : Pronunciations{};
}

// Sets variables for one test and puts them back.
class ScopedEnv {
  public:
    // A value sets the variable and nullopt removes it. Changes are made for the whole process, so
    // the object must outlive the calls that read the variables.
    ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> changes) {
        for (const auto& [name, value] : changes) {
            const char* old = std::getenv(name);
            // The old value is copied before the change, since the pointer from getenv may no
            // longer be valid after setenv. Nothing is stored for a variable that was unset, which
            // is different from one that was empty.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }
    // A variable that did not exist before is removed again rather than set to an empty text.
    // Nested objects end in reverse order, so an inner one gives back the outer one's values
    // first.
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A working folder removed with everything in it when the test ends, also when an ASSERT leaves
// the test early.
struct Folder {
    fs::path path = fresh_folder("narration");
    ~Folder() { fs::remove_all(path); }
    fs::path script(const std::string& name, const std::string& body) const {
        const fs::path file = path / name;
        // The stream is a temporary and closes here. A script still open for writing could not be
        // started on Linux, which would report the file as busy.
        std::ofstream(file) << "#!/bin/sh\n" << body;
        fs::permissions(file, fs::perms::owner_all);
        return file;
    }
};

// A WAV file's bytes: the 44-byte header, then the given sample bytes.
std::string wav_bytes(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                      const std::string& data) {
    std::string out = "RIFF";
    // WAV numbers are stored with the lowest byte first, whatever the machine's own order, so the
    // bytes are taken out by shifting.
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const auto u16 = [&](std::uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    // The RIFF size leaves out its own 8 leading bytes: a 44-byte header and n data bytes give 44
    // + n - 8 = 36 + n.
    u32(static_cast<std::uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    u32(16);
    u16(tag);
    u16(channels);
    u32(rate);
    // Bytes per second, then bytes per frame below: 22050 Hz mono at 16 bits gives 44100 and 2. No
    // pad byte is added after data of odd length.
    u32(rate * channels * bits / 8);
    u16(static_cast<std::uint16_t>(channels * bits / 8));
    u16(bits);
    out += "data";
    u32(static_cast<std::uint32_t>(data.size()));
    return out + data;
}

std::string samples_bytes(const std::vector<std::int16_t>& samples) {
    std::string out;
    for (std::int16_t s : samples) {
        // The cast to unsigned comes first so that negative samples split into plain bytes: -301
        // is 0xFED3 and becomes D3 FE.
        out += static_cast<char>(static_cast<std::uint16_t>(s) & 0xFF);
        out += static_cast<char>(static_cast<std::uint16_t>(s) >> 8);
    }
    return out;
}

// Hands the reader a view of the bytes, not a copy, so callers keep the text alive for as long as
// they use the result.
tn::Result<Pcm16Wav, std::string> read_wav(const std::string& bytes) {
    return read_pcm16_wav({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// A file that reads gives "(read)", which lets accepted and refused files stand in one table of
// expected texts.
std::string read_error(const std::string& bytes) {
    auto read = read_wav(bytes);
    return read ? "(read)" : read.error();
}

// ---------------------------------------------------------------- pronunciations

TEST(Pronunciations, WordAndNumberRules) {
    // The longer form moves to the front although it was written second. Otherwise the order of
    // the list could decide how "5kV" is read.
    const Pronunciations volts = rules_of(R"({"V": "volts", "kV": "kilovolts"})");
    ASSERT_EQ(volts.size(), 2u);
    EXPECT_EQ(volts[0].written, "kV");
    // The list form is read as well as the object form.
    const Pronunciations ten = rules_of(R"([["10", "ten"]])");
    const Pronunciations greek = rules_of(R"({"Ω": "ohms", "µA": "microamps"})");
    // The raw text needs a delimiter of its own, because the key "(a)" contains the characters
    // that would end a plain raw string.
    const Pronunciations spaced = rules_of(R"j({"R 1": "resistor one", "(a)": "part a"})j");
    // A rule applies to whole words. For a form that starts with a letter, a digit before it also
    // counts as a boundary and a space is put between them, so "5V" becomes "5 volts", yet "VV",
    // "Vout" and "5Vrms" stay. A form that starts with a digit must not follow another digit or a
    // letter: 110 and x10 stay, while the point in "1.10" does separate.
    struct Case {
        const Pronunciations* rules;
        const char* text;
        const char* spoken;
    } cases[] = {
        {&volts, "5kV", "5 kilovolts"},
        {&volts, "5V", "5 volts"},
        {&volts, "5 V", "5 volts"},
        {&volts, "VV", "VV"},
        {&volts, "Vout", "Vout"},
        {&volts, "5Vrms", "5Vrms"},
        {&volts, "5V.", "5 volts."},
        {&volts, "V", "volts"},
        {&volts, "", ""},
        {&volts, "éV", "éV"},  // a non-ASCII letter before: inside a word
        {&volts, "−V", "−volts"},
        {&volts, "V²", "V²"},  // superscript two is a number (No): the word goes on
        {&ten, "10 in 110", "ten in 110"},
        {&ten, "x10", "x10"},
        {&ten, "1.10", "1.ten"},
        {&greek, "10Ω and 5µA", "10 ohms and 5 microamps"},
        {&spaced, "R 1 (a)", "resistor one part a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(apply_pronunciations(*c.rules, c.text), c.spoken);
    }
    EXPECT_EQ(apply_pronunciations({}, "5V"), "5V");
}

TEST(Pronunciations, ReadingAndOrder) {
    // Comments and the empty key go; the first of two equal written forms wins.
    const auto rules =
        rules_of(R"({"_note": 3, "_": null, "": "x", "V": "volts", "mA": "milliamps", "V": "vee"})");
    // Seven entries go in. The two keys starting with an underscore and the empty key are dropped,
    // so mA and both V entries stay. The two characters of mA put it first, and the V entries keep
    // their reading order, which is why "volts" is used and "vee" is not.
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].written, "mA");
    EXPECT_EQ(apply_pronunciations(rules, "5V"), "5 volts");
    // Characters, not bytes: µ is two bytes but one character; equal lengths go by bytes.
    const auto greek = rules_of(R"([["µ", "micro"], ["ab", "x"], ["Ω", "ohm"], ["A", "amp"], ["aa", "y"]])");
    // The two-character forms come first, sorted by bytes, then the single characters with ASCII A
    // ahead of the others. Counting bytes would have put the two-byte µ among the pairs.
    std::vector<std::string> order;
    for (const auto& r : greek) order.push_back(r.written);
    EXPECT_EQ(order, (std::vector<std::string>{"aa", "ab", "A", "µ", "Ω"}));
    struct Bad {
        const char* json;
        const char* error;
    } bad[] = {
        {R"([["a", "b", "c"]])", "each entry is [\"written\", \"spoken\"]"},
        {R"([["a"]])", "each entry is [\"written\", \"spoken\"]"},
        {R"([["a", 1]])", "each entry is [\"written\", \"spoken\"]"},
        {R"({"V": 5})", "\"V\": the spoken form is text"},
        {"true", "a pronunciation list is an object {\"written\": \"spoken\"}"},
        {"null", "a pronunciation list is an object {\"written\": \"spoken\"}"},
    };
    // The messages are compared in full because they are what a script's author gets to see. A
    // list entry must be exactly two texts, and an object's error names the key at fault.
    for (const Bad& b : bad) {
        auto read = parse_pronunciations(json(b.json));
        ASSERT_FALSE(read) << b.json;
        EXPECT_EQ(read.error(), b.error);
    }
}

// ---------------------------------------------------------------- settings

TEST(NarrationSettings, DefaultsBoundsAndErrors) {
    // The variables are fixed so that the result does not depend on the machine. Naming a program
    // that is not there also spares each read below the search for piper on the PATH.
    ScopedEnv env{{"TORVEN_PIPER", "/nonexistent/piper"},
                  {"TORVEN_PIPER_VOICE", std::nullopt},
                  {"TORVEN_TTS_CACHE", std::nullopt}};
    // A missing setting is not an error: the defaults are used. A missing program isn't one
    // either. The settings still read, without a command, and the reason is kept as the speech
    // problem for the narration step to show.
    auto none = read_narration(nullptr, {});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->pad, 0.45f);
    EXPECT_EQ(none->loudness, -16.0f);
    EXPECT_FALSE(none->command);
    EXPECT_EQ(none->speech_problem, "the Piper program /nonexistent/piper is not there");
    const std::string object_error =
        "\"narration\" is an object: {\"piper\": ..., \"voice\": ..., \"pronunciations\": ...}";
    const std::string pad_error = "\"pad\" is 0 to 5 seconds";
    const std::string loud_error = "\"loudness\" is -40 to -5 LUFS, or false";
    // Both ranges include their ends: a pad of 5 reads and 5.01 does not, a loudness of -5 reads
    // and -4.9 does not. For loudness, false and null are accepted but true is refused. A command
    // list must keep at least one text, so a list of numbers is refused like an empty one.
    struct Case {
        const char* json;
        std::string error;  // empty: reads
    } cases[] = {
        {"null", object_error},
        {"[]", object_error},
        {"3", object_error},
        {"{}", ""},
        {R"({"pad": 0})", ""},
        {R"({"pad": 5})", ""},
        {R"({"pad": 5.01})", pad_error},
        {R"({"pad": -0.0001})", pad_error},
        {R"({"pad": "1"})", pad_error},
        {R"({"pad": 7})", pad_error},
        {R"({"loudness": -40})", ""},
        {R"({"loudness": -5})", ""},
        {R"({"loudness": -4.9})", loud_error},
        {R"({"loudness": true})", loud_error},
        {R"({"loudness": "-16"})", loud_error},
        {R"({"loudness": false})", ""},
        {R"({"loudness": null})", ""},
        {R"({"pronunciation": null})", "a pronunciation list is an object {\"written\": \"spoken\"}"},
        {R"({"command": [3, 4]})",
         "\"command\" is a list: the program and its arguments, with {wav} for the file"},
        {R"({"command": []})",
         "\"command\" is a list: the program and its arguments, with {wav} for the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const tn::JsonValue value = json(c.json);
        auto read = read_narration(&value, {});
        if (c.error.empty())
            EXPECT_TRUE(read) << read.error();
        else
            EXPECT_EQ(read ? "(read)" : read.error(), c.error);
    }
    // False switches loudness correction off and is read as no target at all, not as the default
    // of -16.
    const tn::JsonValue off = json(R"({"loudness": false, "pad": 1.5})");
    EXPECT_EQ(read_narration(&off, {})->loudness, std::nullopt);
    EXPECT_EQ(read_narration(&off, {})->pad, 1.5f);
    const tn::JsonValue target = json(R"({"loudness": -13.1})");
    EXPECT_EQ(read_narration(&target, {})->loudness, -13.1f);
}

TEST(NarrationSettings, ProgramVoiceCommandAndFiles) {
    Folder d;
    const fs::path piper = d.script("piper", "exit 0\n");
    std::ofstream(d.path / "voice-a.onnx") << "model";
    std::ofstream(d.path / "rules.json") << R"({"V": "volts"})";
    std::ofstream(d.path / "broken.json") << "{";
    ScopedEnv env{{"TORVEN_PIPER", std::nullopt},
                  {"TORVEN_PIPER_VOICE", std::nullopt},
                  {"TORVEN_TTS_CACHE", "/env/cache"}};
    // Reads the settings as a script in the test folder would give them, so relative names are
    // looked up there.
    const auto read = [&](const char* text) {
        const tn::JsonValue value = json(text);
        return read_narration(&value, d.path);
    };
    auto full = read(R"({"piper": "piper", "voice": "voice-a.onnx", "pronunciations": "rules.json",
        "length_scale": 1.0, "noise_scale": 0.5, "speaker": "2", "sentence_silence": 0.0000001,
        "pronunciation": {"A": "amps"}})");
    ASSERT_TRUE(full) << full.error();
    // Numbers are written in their shortest plain form: 1.0 as "1", and 0.0000001 without an
    // exponent. The speaker is given as text rather than as a number and is left out of the
    // arguments. The {wav} mark stays in the command, to be replaced for each clip.
    EXPECT_EQ(*full->command,
              (std::vector<std::string>{piper.string(), "--model", (d.path / "voice-a.onnx").string(),
                                        "--output_file", "{wav}", "--quiet", "--length_scale", "1",
                                        "--noise_scale", "0.5", "--sentence_silence", "0.0000001"}));
    EXPECT_EQ(full->voice_name, "voice-a");
    // With both keys present the rules come from the file: one rule, spoken "volts", and the
    // inline "amps" is not added.
    ASSERT_EQ(full->pronunciations.size(), 1u);
    EXPECT_EQ(full->pronunciations[0].spoken, "volts");
    EXPECT_EQ(full->cache, fs::path("/env/cache"));
    // The script's own cache folder goes before the one from the environment, which is still set
    // here. A relative one is taken from the script's folder.
    EXPECT_EQ(read(R"({"cache": "clips"})")->cache, d.path / "clips");
    EXPECT_EQ(read(R"({"cache": "/abs/clips"})")->cache, fs::path("/abs/clips"));
    // An object under "pronunciations" is no file name and is passed over.
    EXPECT_TRUE(read(R"({"pronunciations": {"V": "volts"}})")->pronunciations.empty());
    EXPECT_EQ(read(R"({"pronunciation": {"V": "volts"}})")->pronunciations.size(), 1u);
    // A named file that can't be read is an error, unlike a missing program, since the texts would
    // otherwise be spoken wrongly without notice. A file that does not parse gives its path in
    // front of the parser's message.
    EXPECT_EQ(
        read(R"({"pronunciations": "missing.json"})").error(),
        fmt::format("could not read {}: No such file or directory", (d.path / "missing.json").string()));
    EXPECT_TRUE(read(R"({"pronunciations": "broken.json"})")
                    .error()
                    .starts_with((d.path / "broken.json").string() + ": "));

    auto command = read(R"({"command": ["say", 3, "-o", "out={wav}"], "piper": "nothing"})");
    // Entries that aren't text are dropped, so the 3 is gone. A given command also goes before
    // piper: the missing program "nothing" raises no complaint, and the voice takes the command's
    // name.
    EXPECT_EQ(*command->command, (std::vector<std::string>{"say", "-o", "out={wav}"}));
    EXPECT_EQ(command->voice_name, "say");
    EXPECT_EQ(read(R"({"command": ["say"], "voice_name": "Ann"})")->voice_name, "Ann");
    // A single text is no list: the piper search runs.
    EXPECT_EQ(read(R"({"command": "say", "piper": "gone"})")->speech_problem,
              fmt::format("the Piper program {} is not there", (d.path / "gone").string()));
    // The checks run in order, first the program, then whether a voice is named, then whether its
    // file exists. The message tells about the first of these that fails.
    EXPECT_EQ(read(R"({"piper": "piper"})")->speech_problem,
              "no voice is given (\"voice\" in the script's narration, or TORVEN_PIPER_VOICE)");
    EXPECT_EQ(read(R"({"piper": "piper", "voice": "v.onnx"})")->speech_problem,
              fmt::format("the voice {} is not there", (d.path / "v.onnx").string()));
    EXPECT_EQ(read(R"({"piper": "piper", "voice": "voice-a.onnx", "voice_name": "Bea"})")->voice_name, "Bea");
    {
        // From the environment, a relative program is the working folder's, not the script's.
        ScopedEnv relative{{"TORVEN_PIPER", "piper"},
                           {"TORVEN_PIPER_VOICE", (d.path / "voice-a.onnx").string()}};
        EXPECT_EQ(read("{}")->speech_problem, "the Piper program piper is not there");
        // The working folder belongs to the whole process, so it is put back before the ASSERT
        // below, which would otherwise leave later tests in the wrong folder when it fails.
        const fs::path here = fs::current_path();
        fs::current_path(d.path);
        auto found = read("{}");
        fs::current_path(here);
        ASSERT_TRUE(found->command);
        EXPECT_EQ(found->command->front(), "piper");
    }
    {
        // Nothing named and no piper on the search path.
        ScopedEnv path{{"PATH", (d.path / "empty").string()}};
        EXPECT_EQ(
            read("{}")->speech_problem,
            "no text-to-speech program was found (\"piper\" in the script's narration, TORVEN_PIPER, or "
            "piper on the PATH)");
    }
}

// A piper on the search path that never ends has started: it counts as found once
// the probe's 10 s are up, and is stopped.
TEST(NarrationSettings, AProbeThatHangsFindsPiper) {
    Folder d;
    fs::create_directories(d.path / "bin");
    // With exec the shell becomes the sleep itself, so stopping the started process leaves no
    // sleeping child behind. The system folders stay on the PATH so that sleep can be found.
    std::ofstream(d.path / "bin" / "piper") << "#!/bin/sh\nexec sleep 300\n";
    fs::permissions(d.path / "bin" / "piper", fs::perms::owner_all);
    std::ofstream(d.path / "v.onnx") << "model";
    ScopedEnv env{{"PATH", (d.path / "bin").string() + ":/usr/bin:/bin"},
                  {"TORVEN_PIPER", std::nullopt},
                  {"TORVEN_PIPER_VOICE", (d.path / "v.onnx").string()}};
    const auto started = std::chrono::steady_clock::now();
    auto read = read_narration(nullptr, {});
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(read && read->command);
    EXPECT_EQ(read->command->front(), "piper");
    // The lower bound shows that the probe really waited. The upper one lies far below the
    // script's 300 s, so it can be met only if the program was stopped, and it leaves 20 s for a
    // slow machine.
    EXPECT_GE(waited, piper_probe_limit);
    EXPECT_LT(waited, piper_probe_limit + std::chrono::seconds(20));
}

TEST(NarrationSettings, VoiceNamesAndPaths) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {{"/v/voice-a.onnx", "voice-a"},
                 {"a.onnx.json", "a"},
                 {"b.onnx.onnx", "b"},
                 {".onnx", ""},
                 {"plain", "plain"},
                 {"/v/", ""}};
    // The folder is cut off first, then the known endings, repeatedly: "b.onnx.onnx" becomes "b".
    // A name made of nothing but an ending, or a path ending in a slash, gives an empty name.
    for (const Case& c : cases) EXPECT_EQ(voice_name_from_file(c.path), c.name) << c.path;
    // An absolute name ignores the folder, and an empty folder leaves a relative name relative to
    // the working folder.
    EXPECT_EQ(resolve_setting_path("D", "f.json"), fs::path("D/f.json"));
    EXPECT_EQ(resolve_setting_path("D", "/f.json"), fs::path("/f.json"));
    EXPECT_EQ(resolve_setting_path("", "f.json"), fs::path("f.json"));
}

// ---------------------------------------------------------------- clips

TEST(SpokenClips, CacheKey) {
    // The keys are pinned as texts because they name files in caches that outlive a run: a change
    // in how they are computed would make every clip made so far be spoken anew.
    EXPECT_EQ(clip_cache_key({"a", "b"}, "c"), "3c1ca108752cc8eb");
    EXPECT_EQ(clip_cache_key({}, ""), "cbf29ce484222325");
    // Moving an argument into the text must change the key, so the parts can't simply be run
    // together. The literal is split after \x01 because the c and 2 that follow are hex digits and
    // would be taken into the escape.
    EXPECT_NE(clip_cache_key({"a", "b"}, "c"), clip_cache_key({"a"},
                                                              "b\x01"
                                                              "c2"));
}

TEST(SpokenClips, WavReader) {
    const std::string pcm = samples_bytes({1, 2, 3});
    std::string riffless = wav_bytes(1, 1, 8000, 16, pcm);
    riffless[0] = 'X';
    // 36 bytes are the 12 of the RIFF header, the 8 that start the fmt chunk and its 16 of
    // content, so the file ends just before the data chunk.
    std::string no_data = wav_bytes(1, 1, 8000, 16, "");
    no_data.resize(36);
    // The fmt chunk promises 16 bytes and holds 2. The s suffix matters: without it the text would
    // end at the first zero byte.
    std::string short_fmt = "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0"s;
    const std::string odd_chunk = [&] {
        // A LIST chunk of odd size with its pad byte, before fmt and data.
        std::string w = wav_bytes(1, 1, 8000, 16, pcm);
        // Chunks start at even positions, so the chunk of 3 bytes is followed by a pad byte that
        // its size doesn't count. A reader that missed it would look for the next chunk one byte
        // too early.
        return w.substr(0, 12) + "LIST" + std::string("\x03\0\0\0abc\0", 8) + w.substr(12);
    }();
    // The size in the RIFF header isn't held against a file: with 0 there the reader still gets as
    // far as the chunks. A data chunk without fmt is reported as missing fmt. Tag 0xFFFE is
    // accepted along with 1, provided the samples have 16 bits. Zero channels fall under the PCM
    // message, while a rate of 0 or 4294967295 is a bad fmt.
    struct Case {
        std::string bytes;
        const char* error;
    } cases[] = {
        {"RIFF", "not a WAV file"},
        {riffless, "not a WAV file"},
        {"RIFF\0\0\0\0WAVE"s, "no fmt chunk"},
        {"RIFF\0\0\0\0WAVEdata\0\0\0\0"s, "no fmt chunk"},
        {short_fmt, "bad fmt"},
        {no_data, "no data chunk"},
        {wav_bytes(1, 1, 8000, 8, "ab"), "only 16-bit PCM is read (format 1, 8 bits)"},
        {wav_bytes(1, 1, 8000, 24, "abc"), "only 16-bit PCM is read (format 1, 24 bits)"},
        {wav_bytes(3, 1, 8000, 32, "abcd"), "only 16-bit PCM is read (format 3, 32 bits)"},
        {wav_bytes(1, 0, 8000, 16, pcm), "only 16-bit PCM is read (format 1, 16 bits)"},
        {wav_bytes(1, 1, 0, 16, pcm), "bad fmt"},
        {wav_bytes(1, 1, 4294967295u, 16, pcm), "bad fmt"},
        {wav_bytes(1, 1, 192000, 16, pcm), "(read)"},
        {wav_bytes(0xFFFE, 2, 44100, 16, pcm), "(read)"},
        {odd_chunk, "(read)"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_error(c.bytes), c.error) << c.error;
    // A data chunk said to run past the end is read to the end; an odd last byte is left.
    std::string past = wav_bytes(1, 1, 8000, 16, pcm + "x");
    // Byte 40 is the lowest byte of the data size, which now claims 100 bytes where 7 are left.
    // Those 7 hold three samples and one byte over.
    past[40] = 100;
    auto read = read_wav(past);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->data.size(), 7u);
    EXPECT_EQ(mono_samples(read->data, 1), (std::vector<std::int16_t>{1, 2, 3}));
}

TEST(SpokenClips, MonoAndTrim) {
    // Two channels are averaged with the half cut off towards zero: (100 - 301) / 2 = -100.5 gives
    // -100. The third sample has no partner and is left out.
    EXPECT_EQ(
        mono_samples(std::span<const std::uint8_t>(
                         reinterpret_cast<const std::uint8_t*>(samples_bytes({100, -301, 7}).data()), 6),
                     2),
        (std::vector<std::int16_t>{-100}));
    std::vector<std::int16_t> clip(16000, 0);
    clip[5000] = 181;
    clip[9000] = -181;
    clip[7000] = 180;
    const auto kept = trim_silence(clip, 16000);
    // A sample counts as sound above 180, so 181 and -181 do and 180 does not. At 16000 Hz the
    // margin is 800 samples, or 50 ms, on both sides: from 5000 - 800 = 4200 up to, but not
    // including, 9000 + 1 + 800 = 9801.
    ASSERT_EQ(kept.size(), 9801u - 4200u);
    EXPECT_EQ(kept[800], 181);
    EXPECT_EQ(kept.back(), 0);
    std::vector<std::int16_t> quiet(100, 180);
    // A clip with no sound in it comes back whole rather than empty, so its length is still there
    // for the timing.
    EXPECT_EQ(trim_silence(quiet, 16000).size(), 100u);
    EXPECT_TRUE(trim_silence({}, 16000).empty());
    clip.assign(10, 0);
    // Here both margins would reach outside the clip, before sample 0 and past sample 9, and are
    // cut to its ends.
    clip[0] = 3000;
    EXPECT_EQ(trim_silence(clip, 16000).size(), 10u);
}

// Builds settings that run the given program directly, without the search for piper. The cache
// lies in the test's folder, so clips of one test can't answer for another.
NarrationSettings with_command(const Folder& d, const fs::path& program, std::vector<std::string> args = {}) {
    NarrationSettings s;
    s.command = std::vector<std::string>{program.string()};
    s.command->insert(s.command->end(), args.begin(), args.end());
    s.cache = d.path / "cache";
    return s;
}

// A speaker that writes a 22050 Hz clip of n loud samples to its last argument and logs its input.
fs::path fake_speaker(const Folder& d, int samples) {
    // At 5000 the samples are far above the silence limit, so trimming leaves the clip's length as
    // it is and the tests can count on all of them.
    std::string data = samples_bytes(std::vector<std::int16_t>(static_cast<std::size_t>(samples), 5000));
    std::ofstream(d.path / "clip.bin", std::ios::binary) << wav_bytes(1, 1, 22050, 16, data);
    // The script appends its input to heard.txt, which makes the runs countable. The empty loop
    // leaves the last argument in its variable, and an "out=" in front is cut off, so the same
    // speaker serves both ways of passing the file. Braces for the shell are doubled because
    // fmt::format would take single ones for its own.
    return d.script("speak", fmt::format("cat >> '{0}/heard.txt'\nfor last; do :; done\n"
                                         "cp '{0}/clip.bin' \"${{last#out=}}\"\n",
                                         d.path.string()));
}

TEST(SpokenClips, SpeaksOnceThenReadsTheCache) {
    Folder d;
    NarrationSettings s = with_command(d, fake_speaker(d, 24000), {"out={wav}"});
    s.pronunciations = {{"V", "volts"}};
    auto first = synthesise_clip(s, "Half of 8V.");
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first->rate, 22050u);
    EXPECT_EQ(first->samples.size(), 24000u);
    auto second = synthesise_clip(s, "Half of 8V.");
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(second->samples, first->samples);
    // One line after two calls shows that the second clip came from the cache. The program hears
    // the text with the pronunciations applied and a line feed at its end.
    EXPECT_EQ(read_text(d.path / "heard.txt"), "Half of 8 volts.\n");
    // The key is made from the command with {wav} still in it and from the text as spoken. The
    // cache folder has no part in it, so the same clip has the same name in another folder.
    const std::string key = clip_cache_key(*s.command, "Half of 8 volts.");
    EXPECT_TRUE(fs::exists(d.path / "cache" / (key + ".wav")));
    // The program writes to a .part.wav name and the clip gets its final name after it was read,
    // so a run that breaks off leaves nothing that looks like a finished clip.
    EXPECT_FALSE(fs::exists(d.path / "cache" / (key + ".part.wav")));
    // Another cache folder, same key; another pronunciation, another key.
    s.cache = d.path / "other";
    ASSERT_TRUE(synthesise_clip(s, "Half of 8V."));
    EXPECT_TRUE(fs::exists(d.path / "other" / (key + ".wav")));
    // An empty text gives the program a line feed alone.
    ASSERT_TRUE(synthesise_clip(s, ""));
    EXPECT_EQ(read_text(d.path / "heard.txt"), "Half of 8 volts.\nHalf of 8 volts.\n\n");
}

TEST(SpokenClips, FailingPrograms) {
    Folder d;
    // Runs a script with the given body as the speech program and returns the error. Rewriting the
    // script under the same name keeps the command, and so the cache key, the same from one case
    // to the next.
    const auto failure = [&](const std::string& body) {
        auto spoken = synthesise_clip(with_command(d, d.script("tts", body), {"{wav}"}), "text");
        return spoken ? std::string("(spoken)") : spoken.error();
    };
    // The message takes the first line of the program's error output, trimmed. An exit code of 0
    // is a failure too when no clip was written, as the cases below show.
    EXPECT_EQ(failure("cat > /dev/null\necho '  first line' >&2\necho second >&2\nexit 2\n"),
              "the text-to-speech program failed (exit code: 2): first line");
    EXPECT_EQ(failure("kill -9 $$\n"), "the text-to-speech program failed (signal: 9 (SIGKILL)): ");
    EXPECT_EQ(failure("cat > /dev/null\necho quiet >&2\nexit 0\n"),
              "the text-to-speech program failed (exit code: 0): quiet");
    EXPECT_EQ(failure(""), "the text-to-speech program failed (exit code: 0): ");
    // A broken clip is no clip: nothing is cached, and the next run asks the program again.
    const std::string garbage = failure("cat > /dev/null\necho garbage > \"$1\"\n");
    EXPECT_TRUE(garbage.ends_with(".part.wav: not a WAV file")) << garbage;
    for (const auto& entry : fs::directory_iterator(d.path / "cache"))
        EXPECT_TRUE(entry.path().string().ends_with(".part.wav")) << entry.path();
    // Nor does a program that writes nothing get the broken part of the run before.
    EXPECT_EQ(failure(""), "the text-to-speech program failed (exit code: 0): ");
    // One that leaves a clip without reading its text is told so, whatever the clip holds.
    auto unread =
        synthesise_clip(with_command(d, d.script("tts", "exec 0<&-\necho clip > \"$1\"\n"), {"{wav}"}),
                        std::string(1 << 20, 'a'));
    // The script closes its input, and a text of 1 MiB is more than a pipe holds by default, so
    // the write is bound to meet the closed end. A short text could vanish into the pipe's buffer
    // unnoticed.
    EXPECT_EQ(unread ? std::string("(spoken)") : unread.error(),
              "the text-to-speech program did not take the text: Broken pipe");
    auto missing = synthesise_clip(with_command(d, d.path / "nothing"), "text");
    EXPECT_EQ(missing.error(),
              fmt::format("could not start the text-to-speech program {}: No such file or directory",
                          (d.path / "nothing").string()));
    // A cached file is trusted: a broken one is its read error.
    NarrationSettings s = with_command(d, "/bin/false");
    const fs::path cached = d.path / "cache" / (clip_cache_key(*s.command, "t") + ".wav");
    std::ofstream(cached) << "RIFF";
    EXPECT_EQ(synthesise_clip(s, "t").error(), cached.string() + ": not a WAV file");
}

// ---------------------------------------------------------------- the narration step

Automation recording_run(NarrationSettings settings = {}) {
    Automation run;
    // The reason is set even when a command is given. It is told for texts that go unspoken, and
    // the spoken tests show that it does not stand in the way of a working program.
    settings.speech_problem = "no program here";
    run.narration = settings;
    FigureRaster picture;
    picture.width = picture.height = 16;
    // 16 by 16 pixels of 4 bytes are 1024 bytes, the size the picture's dimensions require.
    picture.pixels.assign(1024, 9);
    auto r = start_recording({"", 30, 1.2f, true, false}, false, picture);
    EXPECT_TRUE(r);
    run.recorder = std::move(*r);
    // The settings go into the run and into the recorder, because the narration step takes the
    // run's while the side files are written from the recorder's.
    run.recorder->narration = settings;
    return run;
}

TEST(NarrationStep, SilentTextsAreTimedFromTheirWords) {
    Automation run = recording_run();
    Recorder& r = *run.recorder;
    testing::internal::CaptureStderr();
    auto five = speak_to_wav(run, "  one two three four five ", std::nullopt, false);
    ASSERT_TRUE(five) << five.error();
    EXPECT_EQ(
        tn::json_compact(*five),
        R"({"seconds":2.45,"spoken":false,"note":"no program here: the video stays silent here; the text goes into the subtitles and the narration script"})");
    // The reply's 2.45 s are 2 s of estimated speech and the 0.45 s pad. At 30 frames a second
    // that is 73.5, rounded up to 74. The text itself ends at frame 69, that is 60 frames of
    // speech and 9 more, so there is a short gap before the next one.
    EXPECT_EQ(r.narration_end_frame, 74u);
    ASSERT_EQ(r.narration_texts.size(), 1u);
    EXPECT_EQ(r.narration_texts[0].end, 69u);
    EXPECT_EQ(r.narration_texts[0].text, "one two three four five");
    // The second waits for the first's end, pad included.
    auto one = speak_to_wav(run, "word", std::nullopt, true);
    EXPECT_EQ(tn::json_compact(*one).substr(0, 30), R"({"seconds":1.25,"spoken":false)");
    EXPECT_EQ(r.narration_texts[1].start, 74u);
    EXPECT_EQ(r.narration_texts[1].end, 74u + 33u);
    // The last argument makes this call wait: 1.25 s are 37.5 frames, rounded to 38, and they are
    // written before it returns. The calls with false just move the narration's end and leave the
    // frames to later steps.
    EXPECT_EQ(r.frames_written, 74u + 38u);
    auto empty = speak_to_wav(run, "", std::nullopt, false);
    ASSERT_TRUE(empty);
    EXPECT_EQ(r.narration_texts.back().text, "");
    EXPECT_EQ(r.unspoken_texts, 3u);
    // Three texts went unspoken but the notice appears once, which is why the capture has to start
    // before the first of them.
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "narration: no program here; the video is made silent, with subtitles and a narration script\n");
    // The recorder is destroyed here, so the reference taken at the top must not be used below
    // this line.
    run.recorder.reset();
    EXPECT_EQ(speak_to_wav(run, "x", std::nullopt, false).error(), "nothing is being recorded");
}

TEST(NarrationStep, PadsAndCaptions) {
    for (const float pad : {0.0f, 5.0f}) {
        SCOPED_TRACE(pad);
        NarrationSettings s;
        s.pad = pad;
        Automation run = recording_run(s);
        testing::internal::CaptureStderr();
        auto reply = speak_to_wav(run, "one two three four five", std::string("   "), false);
        (void)testing::internal::GetCapturedStderr();
        ASSERT_TRUE(reply);
        const Recorder& r = *run.recorder;
        // The text outlasts the speech by the pad, but by 0.3 s at most: no pad ends it at 60,
        // while 5 s of pad gives 69, the same as the default pad does. The narration's end takes
        // the whole pad, 60 + 150 = 210.
        EXPECT_EQ(r.narration_texts[0].end, pad == 0 ? 60u : 69u);
        EXPECT_EQ(r.narration_end_frame, pad == 0 ? 60u : 210u);
        EXPECT_FALSE(r.caption_overlay);  // a blank caption is not shown
    }
    Automation run = recording_run();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(speak_to_wav(run, "one two three four five", std::string("Shown"), false));
    (void)testing::internal::GetCapturedStderr();
    ASSERT_TRUE(run.recorder->caption_overlay);
    // The caption stays up through the whole pad, to frame 74, longer than the subtitle text,
    // which ends at 69.
    EXPECT_EQ(run.recorder->caption_overlay->end, 74u);
}

TEST(NarrationStep, SpokenClipsArePlacedAtTheFrame) {
    Folder d;
    Automation run = recording_run(with_command(d, fake_speaker(d, 24000), {"{wav}"}));
    // A second of still frames first, so that the clip has to start at frame 30 and a start
    // wrongly fixed at 0 would show.
    ASSERT_TRUE(hold_frames(*run.recorder, 1.0f));
    auto reply = speak_to_wav(run, "Spoken.", std::nullopt, false);
    ASSERT_TRUE(reply) << reply.error();
    // 24000 samples at 22050 Hz: 1.0884354 s, and the pad.
    EXPECT_EQ(tn::json_compact(*reply), R"({"seconds":1.538,"spoken":true})");
    const Recorder& r = *run.recorder;
    ASSERT_EQ(r.clips.size(), 1u);
    EXPECT_EQ(r.clips[0].start, 30u);
    EXPECT_FLOAT_EQ(static_cast<float>(r.clips[0].clip.samples.size()) / 22050.0f, 1.0884354f);
    // 1.538 s are 46.15 frames and round to 46, counted from the clip's start.
    EXPECT_EQ(r.narration_end_frame, 30u + 46u);
    EXPECT_EQ(r.unspoken_texts, 0u);
    // With a program and no recording the cache still fills.
    run.recorder.reset();
    // The clip is made before the missing recording is noticed, so the call fails and yet the
    // program has heard the second text.
    EXPECT_EQ(speak_to_wav(run, "Another.", std::nullopt, false).error(), "nothing is being recorded");
    EXPECT_EQ(read_text(d.path / "heard.txt"), "Spoken.\nAnother.\n");
}

// ---------------------------------------------------------------- the track

std::vector<std::int16_t> track_samples(const fs::path& file, std::uint32_t& rate) {
    // The bytes are kept in a variable of their own because the reader works on a view of them.
    // The rate is handed back through the parameter and stays as it was when the file doesn't
    // read.
    const std::string bytes = read_text(file);
    auto wav = read_wav(bytes);
    EXPECT_TRUE(wav);
    if (!wav) return {};
    rate = wav->rate;
    return mono_samples(wav->data, 1);
}

TEST(NarrationTrack, ClipsPlacedByFrame) {
    Folder d;
    Recorder r;
    r.fps = 30;
    // 120 frames at 30 a second are 4 s, or 88200 samples at 22050 Hz. The length of the video
    // decides the length of the track, whatever the clips hold.
    r.frames_written = 120;
    const fs::path video = d.path / "rec.mp4";
    auto none = write_narration_track(r, video);
    ASSERT_TRUE(none);
    // Without clips no track is written, which is a success with no path and not an error.
    EXPECT_FALSE(*none);
    r.clips.push_back({0, {std::vector<std::int16_t>(100, 30000), 22050}});
    // Clips are added together: 30000 + 30000 would be 60000 and is held at 32767 for the 50
    // samples both cover. From sample 50 the first clip goes on alone.
    r.clips.push_back({0, {std::vector<std::int16_t>(50, 30000), 22050}});       // overlaps: saturates
    r.clips.push_back({90, {std::vector<std::int16_t>(22050, -20000), 22050}});  // cut at the end
    r.clips.push_back({120, {std::vector<std::int16_t>(10, 1), 22050}});         // at the end: nothing
    // This clip has another rate than the track and comes last in the list though it starts before
    // the two above it, so neither equal rates nor an order by time may be assumed.
    r.clips.push_back({60, {{0, 1000, 2000, 3000}, 16000}});
    auto written = write_narration_track(r, video);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(**written, d.path / "rec.narration.wav");
    const std::string bytes = read_text(**written);
    ASSERT_EQ(bytes.size(), 44u + 2 * 88200u);
    // Puts the number together from its highest byte down, the reverse of how the header stores
    // it.
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return v;
    };
    EXPECT_EQ(bytes.substr(0, 4) + bytes.substr(8, 8) + bytes.substr(36, 4), "RIFFWAVEfmt data");
    // Some of these words hold two 16-bit fields, the first in the lower half: 0x10001 is format 1
    // with 1 channel, and 0x100002 is 2 bytes a frame with 16 bits a sample.
    EXPECT_EQ(std::vector<std::uint32_t>({u32(4), u32(16), u32(20), u32(24), u32(28), u32(32), u32(40)}),
              std::vector<std::uint32_t>({36 + 2 * 88200u, 16, 0x10001, 22050, 44100, 0x100002, 2 * 88200u}));
    std::uint32_t rate = 0;
    const auto s = track_samples(**written, rate);
    EXPECT_EQ(rate, 22050u);
    EXPECT_EQ(s[0], 32767);
    EXPECT_EQ(s[49], 32767);
    EXPECT_EQ(s[50], 30000);
    EXPECT_EQ(s[100], 0);
    EXPECT_EQ(s[66149], 0);
    // Frame 90 is 3 s, and 3 * 22050 = 66150. The sample before it is still silent, so the clip
    // starts exactly there.
    EXPECT_EQ(s[66150], -20000);
    EXPECT_EQ(s.back(), -20000);
    // 4 samples at 16000 Hz stretch to floor(4 / (16000 / 22050)) = 5, linearly.
    const std::vector<std::int16_t> stretched(s.begin() + 44100, s.begin() + 44107);
    EXPECT_EQ(stretched, (std::vector<std::int16_t>{0, 726, 1451, 2177, 2902, 0, 0}));
}

TEST(NarrationTrack, EmptyVideosAndNames) {
    Folder d;
    Recorder r;
    r.clips.push_back({0, {{1, 2}, 16000}});
    auto written = write_narration_track(r, d.path / "clip");
    ASSERT_TRUE(written);
    EXPECT_EQ(**written, d.path / "clip.narration.wav");
    // No frames were written, so the track has no length: the header stands alone and its data
    // size is 0, although there is a clip.
    EXPECT_EQ(read_text(**written).size(), 44u);
    EXPECT_EQ(read_text(**written).substr(40), std::string(4, '\0'));
    // A name that is all ending, such as ".mp4", has no extension to replace, so the new one is
    // put after it.
    EXPECT_EQ(narration_track_path(d.path / ".mp4"), d.path / ".mp4.narration.wav");
    EXPECT_EQ(narration_track_path("lesson 3.mp4"), fs::path("lesson 3.narration.wav"));
    // A missing folder is not created; the error gives the track's path and the system's reason.
    auto unwritable = write_narration_track(r, d.path / "missing" / "v.mp4");
    EXPECT_EQ(unwritable.error(), fmt::format("could not write {}: No such file or directory",
                                              (d.path / "missing" / "v.narration.wav").string()));
}

// ---------------------------------------------------------------- the mux

constexpr const char* loudnorm_output = R"([Parsed_loudnorm_0 @ 0x55] 
{
	"input_i" : "{I}",
	"input_tp" : "-7",
	"input_lra" : "1.20",
	"input_thresh" : "-33.90",
	"output_i" : "-16.02",
	"normalization_type" : "dynamic",
	"target_offset" : "0.02"
}
)";

// An ffmpeg that logs each run's arguments and answers run k with the error output and status
// in the files err.k and status.k (empty output and 0 when they are missing).
struct FakeFfmpeg {
    // The folder comes first because the script and both files below are placed in it while the
    // members are initialised.
    Folder d;
    // The script keeps its run number in a file, since each start is a new process. Arguments are
    // written one to a line, and the last one gets the text "muxed" unless it is "-", the output
    // of a run that just measures. The shell text has no braces of its own, as fmt::format would
    // read them as fields.
    fs::path program = d.script("ffmpeg", fmt::format(R"(dir='{0}'
n=$(( $(cat "$dir/runs" 2>/dev/null || echo 0) + 1 ))
echo $n > "$dir/runs"
printf '%s\n' "$@" > "$dir/args.$n"
for last; do :; done
[ "$last" = "-" ] || echo muxed > "$last"
[ -f "$dir/err.$n" ] && cat "$dir/err.$n" >&2
exit $(cat "$dir/status.$n" 2>/dev/null || echo 0)
)",
                                                      d.path.string()));
    fs::path video = d.path / "rec.mp4", track = d.path / "rec.narration.wav";

    FakeFfmpeg() {
        std::ofstream(video) << "video";
        std::ofstream(track) << "track";
    }
    // Runs are counted from 1, and the answers must be in place before the call that starts them.
    void answer(int run, const std::string& error, int status = 0) const {
        std::ofstream(d.path / fmt::format("err.{}", run)) << error;
        std::ofstream(d.path / fmt::format("status.{}", run)) << status;
    }
    std::vector<std::string> args(int run) const {
        return lines_of(read_text(d.path / fmt::format("args.{}", run)));
    }
    // The script creates the counter on its first run, so a missing file means that ffmpeg was not
    // started.
    int runs() const { return fs::exists(d.path / "runs") ? std::stoi(read_text(d.path / "runs")) : 0; }
};

std::string with_i(const char* value) {
    std::string text = loudnorm_output;
    text.replace(text.find("{I}"), 3, value);
    return text;
}

TEST(Mux, WithoutATargetOneRun) {
    FakeFfmpeg f;
    auto done = mux_narration(f.program.string(), f.video, f.track, std::nullopt);
    ASSERT_TRUE(done) << done.error();
    // The mux succeeded, but without a target nothing was measured, so there is no loudness to
    // return.
    EXPECT_FALSE(*done);
    EXPECT_EQ(f.runs(), 1);
    EXPECT_EQ(f.args(1), (std::vector<std::string>{"-y",         "-hide_banner",
                                                   "-loglevel",  "error",
                                                   "-i",         f.video.string(),
                                                   "-i",         f.track.string(),
                                                   "-map",       "0:v",
                                                   "-map",       "1:a",
                                                   "-c:v",       "copy",
                                                   "-af",        "aresample=48000",
                                                   "-c:a",       "aac",
                                                   "-b:a",       "160k",
                                                   "-ar",        "48000",
                                                   "-ac",        "2",
                                                   "-shortest",  "-map_metadata",
                                                   "-1",         "-fflags",
                                                   "+bitexact",  "-flags:a",
                                                   "+bitexact",  "-movflags",
                                                   "+faststart", (f.d.path / "rec.mux.mp4").string()}));
    // The output goes to a temporary name next to the video and then takes the video's place. An
    // ffmpeg that fails halfway therefore leaves the recording as it was.
    EXPECT_EQ(read_text(f.video), "muxed\n");
    EXPECT_FALSE(fs::exists(f.d.path / "rec.mux.mp4"));
}

TEST(Mux, TwoPassesAndTheFinalMeasurement) {
    for (const float target : {-16.0f, -14.5f}) {
        FakeFfmpeg f;
        // The line before the object carries braces inside a file name, as ffmpeg's own output
        // can, and must not be taken for the start of the measurement.
        f.answer(1, "Input #0, wav, from 'a{b}':\n" + with_i("-23.5432"));
        f.answer(3, with_i("-16.04"));
        auto done = mux_narration(f.program.string(), f.video, f.track, target);
        ASSERT_TRUE(done) << done.error();
        // The value returned is the input loudness of the third run, measured on the finished
        // video. It isn't the output value that loudnorm predicted in the first run.
        EXPECT_DOUBLE_EQ(done->value(), -16.04);
        const std::string t = target == -16.0f ? "-16" : "-14.5";
        EXPECT_EQ(f.args(1),
                  (std::vector<std::string>{"-hide_banner", "-nostats", "-i", f.track.string(), "-af",
                                            "loudnorm=I=" + t + ":TP=-1.5:LRA=11:print_format=json", "-f",
                                            "null", "-"}));
        // Argument 15 is the filter, right after "-af". The second run gets the first one's
        // measurements with two decimals, so -23.5432 becomes -23.54 and -7 becomes -7.00.
        EXPECT_EQ(f.args(2)[15], "loudnorm=I=" + t +
                                     ":TP=-1.5:LRA=11:measured_I=-23.54:measured_TP=-7.00:measured_LRA=1.20:"
                                     "measured_thresh=-33.90:offset=0.02:linear=true,aresample=48000");
        // The last run reads the video and asks for -16 whatever the target was: it just measures
        // what comes in, and its output is thrown away.
        EXPECT_EQ(f.args(3), (std::vector<std::string>{
                                 "-hide_banner", "-nostats", "-i", f.video.string(), "-vn", "-af",
                                 "loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json", "-f", "null", "-"}));
    }
}

TEST(Mux, MeasurementsAndFailures) {
    // Values may be numbers or texts, with spaces around them or a plus sign. A field that is
    // missing or isn't a number is named in the error. When the first object is broken by its
    // trailing comma, the good one after it isn't used. A failed run is told by the last line of
    // its output that isn't blank.
    struct Case {
        std::string pass1;
        int status;
        std::string error;  // empty: the mux goes on
    } cases[] = {
        {R"(
{
	"input_i" : -20,
	"input_tp" : "-1", "input_lra" : " 2 ", "input_thresh" : "-30", "target_offset" : "+0.5"
}
)",
         0, ""},
        {"\n{\n\"input_i\": \"-20\", \"input_tp\": \"-1\", \"input_lra\": \"2\", \"target_offset\": \"0\"\n}\n",
         0, "loudnorm gave no input_thresh"},
        {"\n{\n\"input_i\": \"x\"\n}\n", 0, "loudnorm gave no input_i"},
        {"\n{\n\"input_i\": \"-20\",\n\n}\n" + with_i("-20"), 0, "loudnorm gave no measurement"},
        {"no object at all {}", 0, "loudnorm gave no measurement"},
        {"first\nsecond\n  last line  \n\n", 1, "ffmpeg failed (exit code: 1): last line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass1);
        FakeFfmpeg f;
        f.answer(1, c.pass1, c.status);
        f.answer(3, with_i("-16.5"));
        auto done = mux_narration(f.program.string(), f.video, f.track, -16.0f);
        if (c.error.empty()) {
            EXPECT_TRUE(done) << done.error();
            continue;
        }
        EXPECT_EQ(done ? std::string("(muxed)") : done.error(), c.error);
        // A failed measurement stops everything before the mux, so there is one run and the video
        // keeps its old contents.
        EXPECT_EQ(f.runs(), 1);
        EXPECT_EQ(read_text(f.video), "video");
    }
    FakeFfmpeg f;
    f.answer(1, with_i("-20"));
    // Now the third run goes wrong, after the mux. The call returns an error although the video
    // already has its sound, so an error does not mean that the file is unchanged.
    f.answer(3, "nothing measured\n");
    EXPECT_EQ(mux_narration(f.program.string(), f.video, f.track, -16.0f).error(),
              "loudnorm gave no measurement");
    EXPECT_EQ(read_text(f.video), "muxed\n");  // already replaced
    EXPECT_EQ(mux_narration((f.d.path / "none").string(), f.video, f.track, std::nullopt).error(),
              "could not start ffmpeg: No such file or directory");
    const fs::path self_kill = f.d.script("kill9", "kill -9 $$\n");
    EXPECT_EQ(run_ffmpeg(self_kill.string(), {}).error(), "ffmpeg failed (signal: 9 (SIGKILL)): ");
}

TEST(Mux, Texts) {
    EXPECT_EQ(mux_temporary_path("rec"), fs::path("rec.mux.mp4"));
    EXPECT_EQ(mux_temporary_path("out/lesson.mp4"), fs::path("out/lesson.mux.mp4"));
    const auto object = find_json_object("Input #0, wav, from 'a{b}':\n  {\n\"input_i\": 1\n}\n");
    ASSERT_TRUE(object);
    EXPECT_EQ(tn::json_compact(*object), R"({"input_i":1})");
    // The opening brace has to stand on a line of its own, with spaces in front at most. An object
    // written on one line isn't found.
    EXPECT_FALSE(find_json_object("{\"input_i\": 1}"));
    const tn::JsonValue m =
        json(R"({"a": " -1.5 ", "b": "inf", "c": "-nan", "d": 2, "e": true, "f": "1x", "g": "+-1"})");
    // The text is trimmed and then read whole, so "1x" and "+-1" give nothing, just like true or a
    // missing key. Infinite and undefined values do read, and the caller has to expect them.
    EXPECT_EQ(measured_value(m, "a"), -1.5);
    EXPECT_TRUE(std::isinf(*measured_value(m, "b")));
    EXPECT_TRUE(std::isnan(*measured_value(m, "c")));
    EXPECT_EQ(measured_value(m, "d"), 2.0);
    for (const char* key : {"e", "f", "g", "z"}) EXPECT_FALSE(measured_value(m, key)) << key;
    // The command is text for a person to run by hand. Its paths are made absolute and quoted, so
    // it works from another folder and with spaces in the names.
    const std::string command = mux_command("v.mp4", "v.narration.wav");
    const std::string here = fs::current_path().string();
    EXPECT_EQ(
        command,
        fmt::format("ffmpeg -i \"{0}/v.mp4\" -i \"{0}/v.narration.wav\" -map 0:v -map 1:a -c:v copy -af "
                    "loudnorm=I=-16:TP=-1.5:LRA=11,aresample=48000 -c:a aac -b:a 160k -ac 2 "
                    "-shortest narrated.mp4",
                    here));
}

// ---------------------------------------------------------------- side files

TEST(NarrationScript, ScriptAndReportKey) {
    Folder d;
    Recorder r;
    r.fps = 30;
    r.frames_written = 200;
    r.narration.pronunciations = {{"V", "volts"}};
    r.narration_texts = {{0, 81, "Two resistors share the source voltage."},
                         {86, 179, "With equal resistors the output is 8V."}};
    r.unspoken_texts = 2;
    tn::JsonValue report = tn::JsonValue::object({});
    ASSERT_TRUE(write_side_files(r, d.path / "n.mp4", report));
    // Times are cut down to whole seconds: frame 81 at 30 a second is 2.7 s and shows as 0:02,
    // frame 179 is 5.97 s and shows as 0:05. The "spoken" line appears just where the
    // pronunciations change the text, so the first entry has none.
    EXPECT_EQ(lines_of(read_text(d.path / "n.narration.txt")),
              (std::vector<std::string>{"[0:00 - 0:02] Two resistors share the source voltage.",
                                        "[0:02 - 0:05] With equal resistors the output is 8V.",
                                        "    spoken: With equal resistors the output is 8 volts."}));
    const tn::JsonValue* narration = report.find("narration");
    ASSERT_TRUE(narration);
    EXPECT_EQ(
        tn::json_compact(*narration),
        fmt::format(
            R"({{"texts":2,"script":"{}","spoken":0,"voice":null,"note":"no text-to-speech program: 2 of 2 texts were not spoken (their time is estimated from the words); the subtitles and the narration script are written"}})",
            (d.path / "n.narration.txt").string()));
    r.clips.push_back({0, {{1}, 22050}});
    r.unspoken_texts = 0;
    r.narration.voice_name = "voice-a";
    // A fresh report is used, so that the missing note below can't be hidden by the one from the
    // first call.
    report = tn::JsonValue::object({});
    ASSERT_TRUE(write_side_files(r, d.path / "n.mp4", report));
    EXPECT_EQ(tn::json_compact(*report.find("narration")->find("voice")), R"("voice-a")");
    // With no unspoken text the key is left out altogether, not set to null as the voice was
    // above.
    EXPECT_EQ(report.find("narration")->find("note"), nullptr);
}

}  // namespace
