# tn_include_check(<target>): with TN_INCLUDE_CHECK, every .cpp of <target> is also read alone by
# the compiler, without code generation, as the object library <target>_alone, with the target's
# own include paths, definitions and options. A build that compiles its files in groups
# (cmake/unity.cmake) would hide an include that a file lacks and a file before it in its group
# has; this finds it for about a third of what compiling each file alone costs. The C++ standard
# library's headers come precompiled, which halves the reading again: the check is for this
# project's headers and the libraries it calls (a standard header that a file lacks shows in the
# plain build, which compiles every file alone as written). The fuzz build, the one that groups
# with clang, turns it on; the sanitizer build's groups are read by it there.
option(TN_INCLUDE_CHECK "Read every library source alone, without code generation (clang)" OFF)
set(tn_compile_alone "${CMAKE_CURRENT_LIST_DIR}/../scripts/compile-alone")
set(tn_standard_headers
    <algorithm> <array> <atomic> <bit> <charconv> <chrono> <cmath> <compare> <complex> <cstddef>
    <cstdint> <cstdio> <cstdlib> <cstring> <deque> <functional> <initializer_list> <iterator> <limits>
    <map> <memory> <mutex> <new> <numbers> <numeric> <optional> <ranges> <set> <span> <stdexcept>
    <string> <string_view> <system_error> <tuple> <type_traits> <unordered_map> <unordered_set>
    <utility> <variant> <vector>)

function(tn_include_check target)
    if(NOT TN_INCLUDE_CHECK)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    # A file that the build compiles alone, or that opens its group, is read as written there
    # already: only a file after another one of its group can borrow that one's includes.
    get_target_property(grouped ${target} UNITY_BUILD)
    set(borrowing "")
    set(opened "")
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE absolute)
        get_source_file_property(group "${absolute}" TARGET_DIRECTORY ${target} UNITY_GROUP)
        if(NOT grouped OR NOT group)
            continue()
        endif()
        if(group IN_LIST opened)
            list(APPEND borrowing "${source}")
        else()
            list(APPEND opened "${group}")
        endif()
    endforeach()
    set(sources ${borrowing})
    if(NOT sources)
        return()
    endif()
    set(alone ${target}_alone)
    add_library(${alone} OBJECT ${sources})
    target_include_directories(${alone} PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${alone} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_compile_options(${alone} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
    # What the libraries it links give it: their include paths and definitions.
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(libraries)
        target_link_libraries(${alone} PRIVATE ${libraries})
    endif()
    target_precompile_headers(${alone} PRIVATE ${tn_standard_headers})
    set_target_properties(${alone} PROPERTIES UNITY_BUILD OFF CXX_COMPILER_LAUNCHER "${tn_compile_alone}")
endfunction()
