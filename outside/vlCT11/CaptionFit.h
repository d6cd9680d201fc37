// The system's message box as wide as its caption: a box whose text is shorter than its title
// ("FEHLER BEI: DBF-RuntimeError (OX4)" over "Fehlercode: 33") showed the title cut off, as the
// system sizes the box by its text and buttons alone. A CBT hook of the calling thread widens the
// box when it is first activated (centred where it was, its buttons centred again).
#pragma once

#include <windows.h>

// MessageBoxA, the box widened to its caption.
int MessageBoxFittingCaption(HWND owner, const char* text, const char* caption, UINT style);
// Whether the window is a dialog of the class "#32770" (what the system's message box is).
bool IsBoxWindow(HWND hwnd);
// Widens a box (a dialog of the class "#32770") that is narrower than its caption needs.
void FitBoxToCaption(HWND box);
