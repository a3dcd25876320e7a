// A build without GL ES 2: the library runs and draws nothing.
#include "GlSurface.h"

namespace tuffles::jni {

void prepareRenderer() {}

}  // namespace tuffles::jni
