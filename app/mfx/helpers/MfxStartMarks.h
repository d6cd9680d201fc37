// Timestamps of the program's start for the start-up benchmark, and of an entry dialog's opening
// for the interaction benchmark's split.
#pragma once

// When the environment names a file (OX_BENCH_START_LOG), appends "<label> <performance counter>"
// to it, one line per call, flushed at once; without it the call costs one environment lookup the
// first time and nothing after. The counter is the machine's, so the benchmark that started the
// program subtracts its own reading taken before CreateProcess.
void MfxStartMark(const char* lpszLabel);
