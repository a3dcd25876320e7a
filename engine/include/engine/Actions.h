#pragma once
// The actions the game composes: moves, scales, turns, fades, jumps, blinks, frame animations,
// delays, call-backs, sequences, spawns, repeats and eases. Factories answer a fresh, unstarted action.
// One header for them all; each kind has its own.
#include "engine/CompositeActions.h"
#include "engine/EaseActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
