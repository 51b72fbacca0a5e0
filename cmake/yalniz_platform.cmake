# A build of the platform layer and its tests alone. The Windows cross build (mingw-w64) takes
# this path because the libraries the rest of the launcher needs are not available for mingw
# here; on Linux VELTO_YALNIZ_PLATFORM=ON gives the same small build.
find_package(Threads REQUIRED)

function(velto_kutuphane ad)
  cmake_parse_arguments(K "" "" "KAYNAKLAR;BAGIMLILIKLAR" ${ARGN})
  add_library(velto_${ad} STATIC ${K_KAYNAKLAR})
  target_include_directories(velto_${ad} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(velto_${ad} PUBLIC ${K_BAGIMLILIKLAR})
endfunction()

if(NOT WIN32)
  find_package(nlohmann_json 3.10 REQUIRED)
endif()
add_subdirectory(src/platform)

if(NOT VELTO_TESTS)
  return()
endif()
enable_testing()

if(CMAKE_CROSSCOMPILING)
  # GoogleTest from the sources of Debian's googletest package, built with the same compiler.
  set(VELTO_GOOGLETEST_KAYNAK "/usr/src/googletest" CACHE PATH "GoogleTest sources")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VELTO_GOOGLETEST_KAYNAK} googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(_hedef gtest gtest_main)
    if(NOT TARGET GTest::${_hedef})
      add_library(GTest::${_hedef} ALIAS ${_hedef})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# One test program per suite. Under an emulator (Wine) the whole program runs as one test:
# starting it once per test case would cost a Wine start each. The Windows tests need no gmock.
function(velto_test ad)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${ad} ${T_SOURCES})
  if(CMAKE_CROSSCOMPILING)
    target_link_libraries(${ad} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    add_test(NAME ${ad} COMMAND ${ad})
    set_tests_properties(${ad} PROPERTIES ENVIRONMENT "VELTO_DENEME=1" TIMEOUT 300)
  else()
    target_link_libraries(${ad} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${ad} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "VELTO_DENEME=1")
  endif()
endfunction()

add_subdirectory(tests/platform)
