# tn_set_warnings(<target>): the project's warning set, on our own targets only.
# -Wswitch-enum makes every switch over one of our enums name each enumerator, so
# that a new enumerator shows up at every switch that must handle it.
function(tn_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wswitch-enum -Wno-missing-field-initializers
                                             -ffp-contract=off)
    if(TN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wshadow=local)
        if(TN_SANITIZE)
            # Under the sanitizers GCC's flow analysis reports variants and optionals
            # as maybe-uninitialized where they are not; the plain build keeps the warning.
            target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
        endif()
    else()
        target_compile_options(${target} PRIVATE -Wshadow-uncaptured-local)
    endif()
endfunction()
