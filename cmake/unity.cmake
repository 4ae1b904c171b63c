# tn_unity_groups(<target> [SKIP <file name>...]): with TN_UNITY, the target's sources compile as one
# file per group of tn_unity_group_size sources of one folder, so that the headers and the templates
# they share are compiled once per group. The libraries and the test suites take it; the sanitizer
# and fuzz builds of ./test turn it on. The plain build compiles each file alone, and the fuzz build
# reads each library file alone without code generation (cmake/include_check.cmake), so that a
# file that lacks an include still fails there.
#
# A folder's files are numbered in sorted order, the skipped ones too, and each run of
# tn_unity_group_size numbers is a group: a new file moves only the groups after it in its own
# folder. The files of a group share one translation unit, so two of them may not define the same
# name at file scope, even in an anonymous namespace; a file that does is named under SKIP (its
# name in its folder) and compiles alone.
set(tn_unity_group_size 8)

function(tn_unity_groups target)
    if(NOT TN_UNITY)
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SKIP")
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(found "")
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE absolute)
        if(NOT absolute MATCHES "\\.cpp$")
            continue()
        endif()
        cmake_path(GET absolute PARENT_PATH folder)
        cmake_path(GET absolute FILENAME name)
        string(MAKE_C_IDENTIFIER "${folder}" folder_id)
        if(NOT DEFINED count_${folder_id})
            set(count_${folder_id} 0)
        endif()
        math(EXPR group "${count_${folder_id}} / ${tn_unity_group_size}")
        math(EXPR count_${folder_id} "${count_${folder_id}} + 1")
        if(name IN_LIST arg_SKIP)
            list(APPEND found "${name}")
            continue()
        endif()
        cmake_path(RELATIVE_PATH folder BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE relative)
        string(MAKE_C_IDENTIFIER "${relative}_${group}" group_name)
        set_source_files_properties("${absolute}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP
                                                                                  "${group_name}")
    endforeach()
    foreach(name IN LISTS arg_SKIP)
        if(NOT name IN_LIST found)
            message(FATAL_ERROR "tn_unity_groups(${target}): SKIP names ${name}, which is none of its sources")
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
