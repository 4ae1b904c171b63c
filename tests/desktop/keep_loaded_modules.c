/* Preloaded into torven by the desktop's tests in sanitizer builds. The graphics
 * drivers that SDL unloads at the window's end keep allocations reachable from
 * their own globals; once unloaded, LeakSanitizer would call those leaks and
 * could not even name the module. Keeping every module loaded lets it check the
 * whole run and name whatever leaks.
 *
 * The preload is for torven alone: a child that is another program (ffmpeg, the
 * speech stand-in, a test's script) starts without it. Under the sanitizers'
 * allocator ffmpeg spent more than half the recording tests' time in page faults
 * on fresh memory, and espeak-ng hangs under it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>

int dlclose(void* handle) {
    (void)handle;
    return 0;
}

typedef int spawn_function(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                           char* const[], char* const[]);

static int is_torven(const char* file) {
    const char* slash = strrchr(file, '/');
    return strcmp(slash != NULL ? slash + 1 : file, "torven") == 0;
}

/* The environment without LD_PRELOAD, or NULL when no memory was left (the child then
 * keeps the preload: slower, not wrong). */
static char** without_preload(char* const envp[]) {
    size_t count = 0;
    while (envp[count] != NULL) ++count;
    char** kept = malloc((count + 1) * sizeof *kept);
    if (kept == NULL) return NULL;
    size_t n = 0;
    for (size_t i = 0; i < count; ++i)
        if (strncmp(envp[i], "LD_PRELOAD=", 11) != 0) kept[n++] = envp[i];
    kept[n] = NULL;
    return kept;
}

static int spawn_through(const char* name, pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                         const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    spawn_function* next = (spawn_function*)dlsym(RTLD_NEXT, name);
    if (next == NULL) return ENOSYS;
    if (is_torven(file)) return next(pid, file, actions, attributes, argv, envp);
    char** kept = without_preload(envp);
    const int started = next(pid, file, actions, attributes, argv, kept != NULL ? kept : envp);
    free(kept);
    return started;
}

int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    return spawn_through("posix_spawn", pid, path, actions, attributes, argv, envp);
}

int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    return spawn_through("posix_spawnp", pid, file, actions, attributes, argv, envp);
}
