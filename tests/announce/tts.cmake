kiv_add_test(tts_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SpokenTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TtsEndpointTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LocalTtsServiceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpeechJobQueueTest.cpp
  LIBS kiv_announce Qt6::Network Qt6::Gui Qt6::Test)
