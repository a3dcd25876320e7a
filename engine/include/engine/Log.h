#pragma once
// Diagnostic lines. Each line goes to standard error (unless silenced) and to the trace as a `log`
// event; no behaviour hangs on them.

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests and the headless runner silence the echo to standard error; the trace still gets every line.
void setLogEcho(bool echo);

}  // namespace engine
