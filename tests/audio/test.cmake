# Real SDL2_mixer channels on SDL's dummy audio driver, which needs no sound card.
target_link_libraries(${TEST_TARGET} PRIVATE engine_sdl_audio)
