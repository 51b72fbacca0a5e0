# The build's two helper functions, shared by the full build and the platform-only build.

# velto_kutuphane(NAME KAYNAKLAR a.cpp ... BAGIMLILIKLAR lib ...): the static library velto_NAME
# of one folder of src/. Without sources it is a header-only (INTERFACE) library.
function(velto_kutuphane ad)
  cmake_parse_arguments(K "" "" "KAYNAKLAR;BAGIMLILIKLAR" ${ARGN})
  if(NOT K_KAYNAKLAR)
    add_library(velto_${ad} INTERFACE)
    target_include_directories(velto_${ad} INTERFACE ${PROJECT_SOURCE_DIR}/src
                                                     ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(velto_${ad} INTERFACE ${K_BAGIMLILIKLAR})
    return()
  endif()
  add_library(velto_${ad} STATIC ${K_KAYNAKLAR})
  target_include_directories(velto_${ad} PUBLIC ${PROJECT_SOURCE_DIR}/src
                                                ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(velto_${ad} PUBLIC ${K_BAGIMLILIKLAR})
endfunction()

# velto_webview2_yukleyici_tasi(TARGET FILE): the Windows program TARGET carries FILE (a
# WebView2Loader.dll) as its RCDATA resource VELTO_WEBVIEW2_YUKLEYICI, the one
# src/platform/windows/webview2_yukleyici.cpp places and loads. The program is relinked when the
# file changes.
function(velto_webview2_yukleyici_tasi hedef dosya)
  get_filename_component(_dosya "${dosya}" ABSOLUTE)
  set(_rc ${CMAKE_CURRENT_BINARY_DIR}/${hedef}_webview2_yukleyici.rc)
  file(CONFIGURE OUTPUT ${_rc} CONTENT "VELTO_WEBVIEW2_YUKLEYICI RCDATA \"${_dosya}\"\n")
  set_source_files_properties(${_rc} PROPERTIES OBJECT_DEPENDS ${_dosya})
  target_sources(${hedef} PRIVATE ${_rc})
endfunction()

# velto_test(NAME SOURCES a.cpp ... LIBS velto_x ...): one GoogleTest program per suite. Test
# cases are discovered when ctest runs, so building stays cheap. Under an emulator (Wine) the whole
# program runs as one test: starting it once per test case would cost a Wine start each.
function(velto_test ad)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${ad} ${T_SOURCES})
  if(CMAKE_CROSSCOMPILING)
    target_link_libraries(${ad} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    add_test(NAME ${ad} COMMAND ${ad})
    set_tests_properties(${ad} PROPERTIES ENVIRONMENT "VELTO_DENEME=1" TIMEOUT 900)
  else()
    target_link_libraries(${ad} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${ad} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "VELTO_DENEME=1")
  endif()
endfunction()
