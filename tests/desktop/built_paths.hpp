// What the desktop suite runs and where it leaves its pictures, written by the build
// into one generated file (tests/CMakeLists.txt), so that no test object holds a path
// of its checkout.
#pragma once

namespace torven_test {
const char* torven_program();     // the built torven
const char* pictures_folder();    // where the window tests keep their pictures
const char* speech_stand_in();    // a text-to-speech program for the tests (tests/support)
const char* child_preload();      // for the sanitizers' children; empty in other builds
const char* leak_suppressions();  // the leak checker's suppressions for those children
}  // namespace torven_test
