# Shared build helpers.

# tvio_add_tests(<module-name> LIBS <libs...>)
# Builds every tests/*.cpp of the calling folder into one executable and registers its cases.
function(tvio_add_tests name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    add_executable(${name}_tests ${sources})
    target_link_libraries(${name}_tests PRIVATE ${ARG_LIBS} tvtesting GTest::gtest GTest::gmock)
    set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(TVIO_SANITIZE)
        # g++ 12's sanitizer runtime takes the bounds of a loaded library's thread-local block
        # from a header older C libraries put before it, whenever the block begins 16 bytes
        # past a page boundary; with this C library it reads garbage there, and the leak check
        # at exit crashes on it. Without that interception such blocks are not searched for
        # pointers, which can only add leak reports.
        list(APPEND properties ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=set:intercept_tls_get_addr=0")
    endif()
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()

# tvio_add_resources(<target> <name> <resource-folder>)
# Compiles the string table (strings.txt) and the files of a deliverable's resource folder
# into the target; win::Resources(<name>) finds them at run time.
function(tvio_add_resources target name folder)
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${folder}/*)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.cpp)
    add_custom_command(OUTPUT ${out}
        COMMAND rescomp ${out} ${name} ${folder}
        DEPENDS rescomp ${inputs}
        COMMENT "Compiling resources of ${name}")
    target_sources(${target} PRIVATE ${out})
endfunction()

# tvio_add_fuzzer(<name> SOURCE <file> LIBS <libs...> [INCLUDES <dirs...>])
# With TVIO_FUZZ, builds a libFuzzer target <name>_fuzzer whose seed corpus is
# fuzz/corpus/<name> of the calling folder; tools/fuzz runs every one of them.
function(tvio_add_fuzzer name)
    if(NOT TVIO_FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "" "SOURCE" "LIBS;INCLUDES" ${ARGN})
    add_executable(${name}_fuzzer ${ARG_SOURCE})
    target_link_libraries(${name}_fuzzer PRIVATE ${ARG_LIBS})
    target_include_directories(${name}_fuzzer PRIVATE ${ARG_INCLUDES})
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name}_fuzzer)
    file(APPEND ${CMAKE_BINARY_DIR}/fuzzers.txt
         "${name}_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name}\n")
endfunction()

# tvio_add_chm(<target> <project-folder> <hhp-name> <output-file>)
# Compiles the help project (its .hhp names "<stem>.chm" as its compiled file) with chmcmd
# into output-file, rebuilt when any file of the folder changes; <target> builds it.
find_program(TVIO_CHMCMD chmcmd REQUIRED)
function(tvio_add_chm target folder hhp output)
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${folder}/*)
    get_filename_component(stem ${hhp} NAME_WE)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}_project)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${work}
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${folder} ${work}
        COMMAND ${CMAKE_COMMAND} -E chdir ${work} ${TVIO_CHMCMD} --no-html-scan --verbosity 0 ${hhp}
        COMMAND ${CMAKE_COMMAND} -E copy ${work}/${stem}.chm ${output}
        DEPENDS ${inputs}
        COMMENT "Compiling help file ${stem}.chm"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
