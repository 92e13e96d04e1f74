#pragma once
// What the program does at start and at exit, for the test mains. A test
// executable whose layer reaches the ephemeris links TestProgramSwe.cpp, which
// opens it; the others get the empty defaults.
namespace testutil {
void ProgramStart();
void ProgramEnd();
}
