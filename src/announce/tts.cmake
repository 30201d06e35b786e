# Spoken text: the address handed to a browser, and the program's own local
# text-to-speech endpoint (its own HTTP/1.1 server over Qt Network; speech by
# the espeak-ng program, one process per text).

target_sources(kiv_announce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BrowserLauncher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BrowserLauncher.h
  ${CMAKE_CURRENT_LIST_DIR}/LocalTtsService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalTtsService.h
  ${CMAKE_CURRENT_LIST_DIR}/SpeechJobQueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeechJobQueue.h
  ${CMAKE_CURRENT_LIST_DIR}/SpeechSynthesizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeechSynthesizer.h
  ${CMAKE_CURRENT_LIST_DIR}/SpokenText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpokenText.h
  ${CMAKE_CURRENT_LIST_DIR}/TtsEndpoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TtsEndpoint.h
)
target_link_libraries(kiv_announce
  PUBLIC kiv_base kiv_web Qt6::Core Qt6::Gui Qt6::Network)
