/* Preloaded into torven by the desktop's tests in sanitizer builds. The graphics
 * drivers that SDL unloads at the window's end keep allocations reachable from
 * their own globals; once unloaded, LeakSanitizer would call those leaks and
 * could not even name the module. Keeping every module loaded lets it check the
 * whole run and name whatever leaks. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
