# Warnings every target of ours shares, the build's own tools among them. A switch over an
# enumeration names every case (or has a default) in every build: stored enumerations name their
# cases that way (platform/case_names.h).
# No declaration hides a member or a name of an enclosing scope (-Wshadow).
add_library(nivola_warnings INTERFACE)
target_compile_options(nivola_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Werror=switch)
if(NIVOLA_WERROR)
  target_compile_options(nivola_warnings INTERFACE -Werror)
endif()

# Compile options every target of the program and its tests shares.
add_library(nivola_options INTERFACE)
target_link_libraries(nivola_options INTERFACE nivola_warnings)
# lld links the large programs, the sanitizer build's above all, in a fraction of the time ld takes.
find_program(NIVOLA_LLD ld.lld)
if(NIVOLA_LLD)
  target_link_options(nivola_options INTERFACE -fuse-ld=lld)
endif()
if(NIVOLA_SANITIZE)
  target_compile_options(nivola_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=undefined)
  target_link_options(nivola_options INTERFACE -fsanitize=address,undefined)
  # The undefined-behaviour checks' data holds millions of pointers, which a position-independent
  # executable carries as relocations and every process fills in at start. Linked at a fixed
  # address, a test program is a quarter smaller on disk, links in half the time and starts with
  # 120 MB less memory. The program users run stays position independent.
  target_link_options(nivola_options INTERFACE -no-pie)
endif()
# ThreadSanitizer cannot share a build with AddressSanitizer: its own build, of the tests that
# drive threads (nivola_thread_tests).
option(NIVOLA_TSAN "Build the threads' tests with ThreadSanitizer" OFF)
if(NIVOLA_TSAN AND NIVOLA_SANITIZE)
  message(FATAL_ERROR "NIVOLA_TSAN and NIVOLA_SANITIZE need builds of their own")
endif()
if(NIVOLA_TSAN)
  target_compile_options(nivola_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(nivola_options INTERFACE -fsanitize=thread)
endif()
target_compile_definitions(nivola_options INTERFACE QT_NO_KEYWORDS)
# The debug info names the checkout ".", so objects compiled in one clone serve another from the
# compiler cache and still lead a debugger (started at the checkout's root) to the sources.
target_compile_options(nivola_options INTERFACE -fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)

# Qt's moc step (autogen) must run again when a target gains a file, but with Ninja it only
# follows the files it saw last time. When the target's file list differs from the one recorded
# at the last configure, its autogen stamp is removed so the next build runs moc afresh.
function(nivola_autogen_follows_sources target)
  get_target_property(files ${target} SOURCES)
  set(record ${CMAKE_CURRENT_BINARY_DIR}/${target}_files.txt)
  set(previous "")
  if(EXISTS ${record})
    file(READ ${record} previous)
  endif()
  if(NOT previous STREQUAL "${files}")
    file(WRITE ${record} "${files}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# nivola_subsystem(<name> [DEPENDS <subsystems and libraries>...])
# One static library per folder of src/, holding every source below it (an interface library
# while the folder has headers only). A subsystem links only the subsystems its build order
# names, so the target graph is the architecture.
function(nivola_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(sources)
    add_library(nivola_${name} STATIC ${sources} ${headers})
    target_include_directories(nivola_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(nivola_${name} PUBLIC ${ARG_DEPENDS} PRIVATE nivola_options)
    nivola_precompiled_headers(nivola_${name} program)
    nivola_unity(nivola_${name})
    nivola_autogen_follows_sources(nivola_${name})
  else()
    add_library(nivola_${name} INTERFACE)
    target_include_directories(nivola_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(nivola_${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# Seconds a test program run whole may take, its every case together (each case has
# nivola::test::caseTimeout of its own).
set(NIVOLA_WHOLE_PROGRAM_TIMEOUT 1800)

# nivola_whole_test(<target> [properties...]): <target> as one ctest entry, run whole in a
# shuffled order by scripts/test-program, which names every failed case in the output.
function(nivola_whole_test target)
  add_test(NAME ${target} COMMAND ${PROJECT_SOURCE_DIR}/scripts/test-program $<TARGET_FILE:${target}>)
  set_tests_properties(${target} PROPERTIES TIMEOUT ${NIVOLA_WHOLE_PROGRAM_TIMEOUT} ${ARGN})
endfunction()

# nivola_tests(<subsystem> [DEPENDS <libraries>...])
# Tests of tests/<subsystem>: files ending in _desktop_test.cpp need the real X session and
# form their own executable, labelled "desktop", one ctest entry a case, each in a session of its
# own; every other test file needs no display, and their executable runs whole as one entry.
function(nivola_tests name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB desktop_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_desktop_test.cpp)
  if(desktop_sources)
    list(REMOVE_ITEM sources ${desktop_sources})
  endif()
  if(sources)
    nivola_executable(${name}_tests ${sources})
    target_link_libraries(${name}_tests PRIVATE nivola_test_main ${ARG_DEPENDS})
    nivola_precompiled_headers(${name}_tests tests)
    nivola_unity(${name}_tests)
    nivola_autogen_follows_sources(${name}_tests)
    nivola_whole_test(${name}_tests)
  endif()
  if(desktop_sources)
    nivola_executable(${name}_desktop_tests ${desktop_sources})
    target_link_libraries(${name}_desktop_tests PRIVATE nivola_desktop_test_main ${ARG_DEPENDS})
    nivola_precompiled_headers(${name}_desktop_tests tests)
    nivola_unity(${name}_desktop_tests)
    nivola_autogen_follows_sources(${name}_desktop_tests)
    gtest_discover_tests(${name}_desktop_tests TEST_PREFIX "${name}.desktop." DISCOVERY_TIMEOUT 30
                         PROPERTIES ${NIVOLA_DESKTOP_TEST_PROPERTIES} TIMEOUT 180
                                    ENVIRONMENT NIVOLA_DESKTOP_SESSIONS=${NIVOLA_DESKTOP_SESSIONS})
  endif()
endfunction()

# nivola_thread_tests(<subsystem> <test files>... [DEPENDS <libraries>...])
# In a ThreadSanitizer build, the tests of tests/<subsystem> that drive threads, as
# nivola_tests makes them but from these files alone, labelled "threads" (one entry, run whole),
# or "desktop-threads"
# where they need the X session (one label: a list would break the properties' pairs). Nothing in
# other builds.
function(nivola_thread_tests name)
  if(NOT NIVOLA_TSAN)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(sources "")
  set(desktop_sources "")
  foreach(file IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(file MATCHES "_desktop_test\\.cpp$")
      list(APPEND desktop_sources ${file})
    else()
      list(APPEND sources ${file})
    endif()
  endforeach()
  if(sources)
    nivola_executable(${name}_thread_tests ${sources})
    target_link_libraries(${name}_thread_tests PRIVATE nivola_test_main ${ARG_DEPENDS})
    nivola_precompiled_headers(${name}_thread_tests tests)
    nivola_unity(${name}_thread_tests)
    # A case under ThreadSanitizer may take up to five minutes.
    nivola_whole_test(${name}_thread_tests LABELS threads ENVIRONMENT NIVOLA_CASE_TIMEOUT=300)
  endif()
  if(desktop_sources)
    nivola_executable(${name}_thread_desktop_tests ${desktop_sources})
    target_link_libraries(${name}_thread_desktop_tests PRIVATE nivola_desktop_test_main ${ARG_DEPENDS})
    nivola_precompiled_headers(${name}_thread_desktop_tests tests)
    nivola_unity(${name}_thread_desktop_tests)
    gtest_discover_tests(${name}_thread_desktop_tests TEST_PREFIX "${name}.threads.desktop." DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS desktop-threads FIXTURES_REQUIRED desktop RUN_SERIAL TRUE
                                    TIMEOUT 300)
  endif()
endfunction()

# nivola_executable(<target> <sources>...): an executable of ours, with the sanitizers'
# defaults (suppressions for leaks inside system libraries) when they are on.
function(nivola_executable name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE nivola_options)
  if(NIVOLA_SANITIZE)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp)
    # It reads no Qt header: loading the precompiled one would cost it most of its compile.
    set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()
