// A library that depends on the probe library; the test copies it into the system folder, so
// that it loads only when its dependency is searched for beside the program.
#include <windows.h>

extern "C" __declspec(dllimport) int timerProbeAnswer();

extern "C" __declspec(dllexport) int timerProbeDependentAnswer() { return timerProbeAnswer() + 1; }
