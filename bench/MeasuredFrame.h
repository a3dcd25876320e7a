#pragma once
// One measured frame of a benchmark. Under callgrind (scripts/bench-instructions) the frame's
// instructions are written out on their own, so the counts hold measured frames only: never a
// scene's build, its settling frames, or the benchmark library's own calibration. Elsewhere the
// requests cost a few instructions and do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TUFFLES_FRAME_START CALLGRIND_ZERO_STATS
#define TUFFLES_FRAME_END CALLGRIND_DUMP_STATS
#else
#define TUFFLES_FRAME_START
#define TUFFLES_FRAME_END
#endif

template <class Frame>
inline void measuredFrame(Frame&& frame) {
    TUFFLES_FRAME_START;
    frame();
    TUFFLES_FRAME_END;
}
