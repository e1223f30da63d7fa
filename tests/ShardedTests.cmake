# Run by CTest before it runs anything: registers a test program's tests as shards, each one
# process that runs its share of the program's tests (GoogleTest's own sharding). A process
# per test would spend most of the suite's time starting programs and their displays. A shard
# of one test carries that test's name.
# Set by the caller: program, name, per_shard, serial, labels, environment, listing.
if(NOT EXISTS "${program}")
    add_test("${name}_NOT_BUILT" "${name}_NOT_BUILT")
    return()
endif()
if(NOT EXISTS "${listing}" OR NOT "${listing}" IS_NEWER_THAN "${program}" OR
   NOT "${listing}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
    # A sanitized program on a loaded machine can take seconds to list its tests.
    execute_process(COMMAND "${program}" --gtest_list_tests OUTPUT_VARIABLE output
        ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${program} could not list its tests (${result}): ${errors}")
    endif()
    # "Suite." lines, each followed by "  Test" lines; either may end in a "# ..." comment.
    string(REPLACE ";" "\\;" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(tests "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^  ([^ ]+)")
            list(APPEND tests "${suite}${CMAKE_MATCH_1}")
        elseif(line MATCHES "^([^ ]+)")
            set(suite "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    file(WRITE "${listing}" "set(tests \"${tests}\")\n")
endif()
include("${listing}")
list(LENGTH tests count)
math(EXPR shards "(${count} + ${per_shard} - 1) / ${per_shard}")
if(shards LESS 1)
    set(shards 1)
endif()
math(EXPR last "${shards} - 1")
foreach(index RANGE ${last})
    if(per_shard EQUAL 1)
        list(GET tests ${index} shard)
        add_test("${shard}" "${program}" "--gtest_filter=${shard}")
        set(share "")
    else()
        math(EXPR number "${index} + 1")
        set(shard "${name}:${number}/${shards}")
        add_test("${shard}" "${program}")
        set(share ";GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    endif()
    # Brief output: a failing shard prints its failures, not every test that passed.
    set_tests_properties("${shard}" PROPERTIES LABELS "${labels}" ENVIRONMENT
        "${environment}${share};GTEST_BRIEF=1")
    if(serial)
        set_tests_properties("${shard}" PROPERTIES RUN_SERIAL TRUE)
    endif()
endforeach()
