# A build of the platform layer and its tests alone: the quick Windows cross build (preset
# "windows"; the whole Windows build is the preset "windows-tum"), and on Linux
# VELTO_YALNIZ_PLATFORM=ON gives the same small build.
find_package(Threads REQUIRED)

include(${CMAKE_CURRENT_LIST_DIR}/fonksiyonlar.cmake)

if(NOT WIN32)
  find_package(nlohmann_json 3.10 REQUIRED)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/surum.hpp.in
               ${CMAKE_BINARY_DIR}/generated/velto/surum.hpp @ONLY)
add_subdirectory(src/core)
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
  foreach(_hedef gtest gtest_main gmock)
    if(NOT TARGET GTest::${_hedef})
      add_library(GTest::${_hedef} ALIAS ${_hedef})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

add_subdirectory(tests/platform)

# The WebView2 window host and its tests against a stand-in loader: Windows facilities the full
# build's host uses, testable with the platform layer alone.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/webview2_konagi.cmake)
  add_subdirectory(tests/host/webview2)
endif()
