/*
 * Registers a trace sink that writes and flushes line by line, and removes it on destruction
 * because the sink may point at this object's file_.
 */
#include "TraceOutput.h"

#include <iostream>

#include "engine/Log.h"
#include "engine/Trace.h"

namespace tuffles {

bool TraceOutput::open(const std::string& target, std::string& why) {
    if (target.empty())
        return true;
    std::ostream* out = &std::cout;
    if (target != "-") {
        file_.open(target, std::ios::trunc);
        if (!file_) {
            why = "cannot write trace " + target;
            return false;
        }
        out = &file_;
    }
    sink_ = engine::Trace::instance().addSink([out](const std::string& line) {
        *out << line << '\n';
        out->flush();
    });
    engine::setLogEcho(target != "-");
    return true;
}

TraceOutput::~TraceOutput() {
    // sink_ is still -1 if open() was not called, failed or got an empty target.
    if (sink_ >= 0)
        engine::Trace::instance().removeSink(sink_);
}

}  // namespace tuffles
