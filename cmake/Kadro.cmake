# Shared build helpers of the project.

# Our own targets build with warnings as errors; Qt and other imported headers come in as
# system headers and are not affected.
function(kadro_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# kadro_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENV VAR=value ...])
# One GoogleTest executable registered as one ctest entry; widgets run offscreen.
include(GoogleTest)
find_package(GTest REQUIRED)
function(kadro_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  kadro_target_defaults(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KADRO_SOURCE_DIR=${PROJECT_SOURCE_DIR};KADRO_BINARY_DIR=${PROJECT_BINARY_DIR};${T_ENV}"
    TIMEOUT 600)
endfunction()
