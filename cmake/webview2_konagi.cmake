# velto_webview2_pencere: the window host on Microsoft WebView2 (Windows only), without the bridge
# and the embedded pages, so that its tests can run it with a small page table of their own
# against a stand-in WebView2Loader.dll. The launcher's host library (src/host) adds the bridge and
# the pages; the platform-only build (preset "windows") builds it with its tests alone.
if(NOT TARGET nlohmann_json::nlohmann_json)
  # The platform-only build has no cross-built prefix; nlohmann/json is header-only, so Debian's
  # copy serves the cross compiler too, from a folder that holds nothing else.
  find_path(VELTO_NLOHMANN_KLASORU nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
            NO_DEFAULT_PATH REQUIRED)
  set(_velto_ucuncu ${PROJECT_BINARY_DIR}/generated/ucuncu)
  file(MAKE_DIRECTORY ${_velto_ucuncu})
  if(NOT EXISTS ${_velto_ucuncu}/nlohmann)
    file(CREATE_LINK ${VELTO_NLOHMANN_KLASORU}/nlohmann ${_velto_ucuncu}/nlohmann SYMBOLIC)
  endif()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${_velto_ucuncu})
endif()

add_library(velto_webview2_pencere STATIC
  ${PROJECT_SOURCE_DIR}/src/host/iz.cpp
  ${PROJECT_SOURCE_DIR}/src/host/pencere.cpp
  ${PROJECT_SOURCE_DIR}/src/host/windows/pencere_webview2.cpp)
target_include_directories(velto_webview2_pencere PUBLIC ${PROJECT_SOURCE_DIR}/src
                                                         ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(velto_webview2_pencere PUBLIC velto_platform nlohmann_json::nlohmann_json
                                                    ole32 user32 shlwapi)
# Page messages go through the program's JSON reader (its depth guard). The platform-only build
# has no velto_base; the reader needs nothing but nlohmann/json, so it is compiled in there.
if(TARGET velto_base)
  target_link_libraries(velto_webview2_pencere PUBLIC velto_base)
else()
  target_sources(velto_webview2_pencere PRIVATE ${PROJECT_SOURCE_DIR}/src/base/json.cpp)
endif()
