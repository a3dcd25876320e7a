#include "engine/JniHostCalls.h"

#include <memory>

#include "engine/HostCalls.h"

namespace engine::jni {

namespace {

JavaVM* gVm = nullptr;

// A found static method; its class reference is local to this call and goes with it.
class JniMethod : public HostCalls::Method {
  public:
    JniMethod(JNIEnv* env, jclass cls, jmethodID id) : env_(env), cls_(cls), id_(id) {}
    ~JniMethod() override { env_->DeleteLocalRef(cls_); }
    // An exception the host method throws is left pending for the host; it is only noted, so that no
    // further call is made into the virtual machine while it is on its way out.
    void callVoid() override {
        env_->CallStaticVoidMethod(cls_, id_);
        env_->ExceptionCheck();
    }
    bool callBool() override {
        bool result = env_->CallStaticBooleanMethod(cls_, id_) == JNI_TRUE;
        return !env_->ExceptionCheck() && result;
    }
    void callString(const char* text) override {
        jstring arg = env_->NewStringUTF(text ? text : "");
        if (!arg)
            return;  // out of memory: the error is pending for the host
        env_->CallStaticVoidMethod(cls_, id_, arg);
        env_->ExceptionCheck();
        env_->DeleteLocalRef(arg);
    }

  private:
    JNIEnv* env_;
    jclass cls_;
    jmethodID id_;
};

class JniHostCalls : public HostCalls {
  public:
    // Nothing is cached: the class and method are looked up again on every call.
    std::unique_ptr<Method> findStaticMethod(const char* className, const char* methodName,
                                             const char* signature) override {
        JNIEnv* env = currentEnv();
        // With a host exception pending, the virtual machine takes no calls until it has been thrown.
        if (!env || env->ExceptionCheck())
            return nullptr;
        jclass cls = env->FindClass(className);
        if (!cls) {
            env->ExceptionClear();
            return nullptr;
        }
        jmethodID id = env->GetStaticMethodID(cls, methodName, signature);
        if (!id) {
            env->ExceptionClear();
            env->DeleteLocalRef(cls);
            return nullptr;
        }
        return std::make_unique<JniMethod>(env, cls, id);
    }
};

JniHostCalls gJniHostCalls;

}  // namespace

void setJavaVM(JavaVM* vm) {
    gVm = vm;
    HostCalls::setCurrent(&gJniHostCalls);
}

JavaVM* javaVM() {
    return gVm;
}

JNIEnv* currentEnv() {
    if (!gVm)
        return nullptr;
    void* env = nullptr;
    jint status = gVm->GetEnv(&env, JNI_VERSION_1_4);
    if (status == JNI_EDETACHED) {
        if (gVm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
            return nullptr;
    } else if (status != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

}  // namespace engine::jni
