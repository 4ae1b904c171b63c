# tn_set_warnings(<target>): the project's warning set, on our own targets only.
function(tn_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-missing-field-initializers
                                             -ffp-contract=off)
endfunction()
