# Each test gets its own home, config, runtime and temp folders, so tests
# never touch the user's settings and can run in parallel.
function(tavrenix_test_env name out_var)
  set(root ${CMAKE_BINARY_DIR}/testenv/${name})
  foreach(sub home config runtime tmp)
    file(MAKE_DIRECTORY ${root}/${sub})
  endforeach()
  # Qt refuses a runtime folder that others can read.
  file(CHMOD ${root}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(${out_var}
    "HOME=${root}/home"
    "XDG_CONFIG_HOME=${root}/config"
    "XDG_RUNTIME_DIR=${root}/runtime"
    "TMPDIR=${root}/tmp"
    "TAVRENIX_TEST_ENV=${root}"
    # GoogleTest's TempDir() is /tmp/ unless told: two suites at once shared it.
    "TEST_TMPDIR=${root}/tmp"
    "QT_QPA_PLATFORM=offscreen"
    "LANG=C.UTF-8"
    "OMP_THREAD_LIMIT=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp"
    # Full stacks, so the suppressions see which library an allocation came from.
    "ASAN_OPTIONS=fast_unwind_on_malloc=0"
    PARENT_SCOPE)
endfunction()

# Every test program carries the defaults it needs when run by hand
# (cmake/testenv_defaults.cpp): its own folders and the variables below.
function(tavrenix_test_defaults name)
  string(REPLACE ";" "|" joined "${ARGN}")
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/testenv_defaults.cpp)
  target_compile_definitions(${name} PRIVATE "TAVRENIX_TEST_ENV_DEFAULTS=\"${joined}\"")
endfunction()

# tavrenix_add_gtest(<name> SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s])
function(tavrenix_add_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  tavrenix_test_defaults(${name} ${T_ENV})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  tavrenix_test_env(${name} env)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};${T_ENV}" TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}")
endfunction()

# tavrenix_add_qtest(<name> SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s]): Qt Test, offscreen.
function(tavrenix_add_qtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  tavrenix_test_defaults(${name} ${T_ENV})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt5::Test Qt5::Widgets)
  add_test(NAME ${name} COMMAND ${name})
  tavrenix_test_env(${name} env)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};${T_ENV}" TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}")
endfunction()

# tavrenix_add_fuzzers(<prefix> <library> <label>): every fuzz/*.cpp beside the
# calling build file becomes a libFuzzer program <prefix>_<name> over the
# library, with a five-second smoke run in CTest. Only with TAVRENIX_FUZZ (clang).
# Run one by hand for longer: bin/<prefix>_<name> -max_total_time=600 <corpus folder>
function(tavrenix_add_fuzzers prefix library label)
  if(NOT TAVRENIX_FUZZ)
    return()
  endif()
  # Coverage feedback from the library itself, not only from the harness.
  target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp)
  foreach(src IN LISTS fuzzers)
    get_filename_component(name ${src} NAME_WE)
    add_executable(${prefix}_${name} ${src})
    target_link_libraries(${prefix}_${name} PRIVATE ${library})
    target_compile_options(${prefix}_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${prefix}_${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${prefix}_${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    add_test(NAME ${prefix}_${name}_smoke COMMAND ${prefix}_${name} -max_total_time=5 -rss_limit_mb=4096)
    set_tests_properties(${prefix}_${name}_smoke PROPERTIES LABELS ${label} TIMEOUT 120)
  endforeach()
endfunction()
