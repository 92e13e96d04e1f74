#pragma once
// How long a test waits for the program to do something by itself; a test
// that needs no widgets (Wait.h) takes it from here.

namespace testutil {

inline constexpr int WaitMs = 30000;

} // namespace testutil
