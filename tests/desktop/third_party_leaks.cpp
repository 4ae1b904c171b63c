// The leak check of sanitizer builds, for this test program itself: the SVG
// renderer's libraries keep font and pattern caches of their own to the end of
// the process. The entry's name is the sanitizer's, which reads it at start.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libcairo.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:librsvg-2.so\n";
}
