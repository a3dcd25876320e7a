#pragma once
// The one way back to the main screen, shared by every screen that offers it.
#include "engine/Layer.h"

// Replaces the running scene with a new main screen through a 0.3-second cross-fade.
void goToMainScreen();
