# The logcat sink is compiled in only with TUFFLES_LOGCAT (the arm64 and Android builds).
if(TUFFLES_LOGCAT)
  target_compile_definitions(${TEST_TARGET} PRIVATE TUFFLES_LOGCAT)
endif()
