// A library that lies only beside the test program, under a name the system (and Wine) has no
// library of its own for.
#include <windows.h>

extern "C" __declspec(dllexport) int timerProbeAnswer() { return 42; }
