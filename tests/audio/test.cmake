# Real OpenAL Soft: its loopback device mixes what the backend plays, with no sound card.
target_link_libraries(${TEST_TARGET} PRIVATE engine_openal)
