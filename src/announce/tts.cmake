# Spoken text: the address handed to a browser, and the program's own local
# text-to-speech endpoint (Qt HttpServer + espeak-ng).
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)

target_sources(kiv_announce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BrowserLauncher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BrowserLauncher.h
  ${CMAKE_CURRENT_LIST_DIR}/SpeechSynthesizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeechSynthesizer.h
  ${CMAKE_CURRENT_LIST_DIR}/SpokenText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpokenText.h
  ${CMAKE_CURRENT_LIST_DIR}/TtsEndpoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TtsEndpoint.h
)
target_link_libraries(kiv_announce
  PUBLIC kiv_base Qt6::Core Qt6::Gui Qt6::Network Qt6::HttpServer
  PRIVATE PkgConfig::ESPEAK_NG)
