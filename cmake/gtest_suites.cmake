# tn_discover_test_suites(<target> PREFIX <prefix> TIMEOUT <seconds>): one CTest test for each
# GoogleTest suite of the program, named <prefix><suite> and run with --gtest_filter=<suite>.*, in
# place of one test for each case. Under the sanitizers a program's start-up costs about as much as
# a typical case, so one start per suite saves most of the tests' time; a failure still names its
# case in the program's output. The suites are listed when CTest runs, as gtest_discover_tests does
# in its PRE_TEST mode, so a build never runs a test program. TIMEOUT is each case's: a suite may
# take it as many times as it has cases. A suite of more than tn_suite_shard_cases cases (a case
# for each capability, say) runs as shards of about that many, <prefix><suite>.part<k>of<n>, so
# that it does not run alone on one core while the others idle.
#
# A suite whose every case is skipped passes: CTest's skip rule reads the whole output, and a
# suite that skips one case and fails another must fail.
set(tn_gtest_suites_script "${CMAKE_CURRENT_LIST_FILE}")
set(tn_suite_shard_cases 8)

function(tn_discover_test_suites target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;TIMEOUT" "")
    set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
    set(tests_file "${base}_tests.cmake")
    string(CONCAT content
           "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
           "  if(NOT EXISTS \"${tests_file}\" OR\n"
           "     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
           "     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
           "     NOT \"${tests_file}\" IS_NEWER_THAN \"${tn_gtest_suites_script}\")\n"
           "    include(\"${tn_gtest_suites_script}\")\n"
           "    tn_write_suite_tests([==[$<TARGET_FILE:${target}>]==] [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
           "                         [==[${arg_PREFIX}]==] ${arg_TIMEOUT} [==[${tests_file}]==])\n"
           "  endif()\n"
           "  include(\"${tests_file}\")\n"
           "else()\n"
           "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
           "endif()\n")
    file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# Runs when CTest reads the tests: lists the program's suites and writes a test for each.
function(tn_write_suite_tests program working_dir prefix timeout tests_file)
    execute_process(COMMAND "${program}" --gtest_list_tests WORKING_DIRECTORY "${working_dir}"
                    TIMEOUT 120 OUTPUT_VARIABLE output RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Listing the tests of ${program} failed (${result}):\n${output}")
    endif()
    # Brackets and semicolons in a parameter's text would split the lines wrongly; suite names
    # have neither.
    string(REGEX REPLACE "[][;]" "_" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    # A suite's line is its name and a dot, with a typed suite's parameter after a #; its cases
    # follow indented.
    set(suites "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^  ")
            if(suites)
                math(EXPR cases_${suite_id} "${cases_${suite_id}} + 1")
            endif()
        elseif(line MATCHES "^([^ #]+)\\.( *#.*)?$")
            set(suite "${CMAKE_MATCH_1}")
            string(MAKE_C_IDENTIFIER "${suite}" suite_id)
            list(APPEND suites "${suite}")
            set(cases_${suite_id} 0)
        endif()
    endforeach()
    set(script "")
    foreach(suite IN LISTS suites)
        string(MAKE_C_IDENTIFIER "${suite}" suite_id)
        set(cases ${cases_${suite_id}})
        math(EXPR shards "(${cases} + ${tn_suite_shard_cases} - 1) / ${tn_suite_shard_cases}")
        if(shards LESS_EQUAL 1)
            math(EXPR suite_timeout "${timeout} * ${cases}")
            set(name "${prefix}${suite}")
            string(APPEND script "add_test([==[${name}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
                   "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${working_dir}]==]"
                   " TIMEOUT ${suite_timeout})\n")
            continue()
        endif()
        # GoogleTest deals the filtered cases out to the shards in turn.
        math(EXPR shard_timeout "${timeout} * ((${cases} + ${shards} - 1) / ${shards})")
        math(EXPR last "${shards} - 1")
        foreach(index RANGE ${last})
            math(EXPR part "${index} + 1")
            set(name "${prefix}${suite}.part${part}of${shards}")
            string(APPEND script "add_test([==[${name}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
                   "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${working_dir}]==]"
                   " TIMEOUT ${shard_timeout} ENVIRONMENT [==[GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}]==])\n")
        endforeach()
    endforeach()
    file(WRITE "${tests_file}" "${script}")
endfunction()
