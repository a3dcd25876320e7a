#pragma once
// The host-call layer over JNI: static methods of Java classes, looked up with the current thread's
// environment from the virtual machine saved when the library was loaded.
#include <jni.h>

namespace engine::jni {

// Saves the virtual machine and makes JNI the current host-call layer.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();
// The current thread's environment, attaching the thread to the virtual machine if it is not yet;
// null before the library has been loaded.
JNIEnv* currentEnv();

}  // namespace engine::jni
