// Hover help: one tooltip window per top-level window holds the help texts of its controls.
#pragma once

#include <windows.h>

#include <string>

// Attaches (or replaces) the help text of a control; an empty text removes it. The tool goes
// with the control. False when the control is no window or the tooltip cannot be made.
// A control of the library's own classes hands its mouse messages to RelayHelpMessage and calls
// RemoveHelpText as it goes (controlRelays): its messages then pass no subclass, each of whose
// steps asks the system for the window's subclass property.
bool AttachHelpText(HWND control, const std::string& text, bool controlRelays = false);
// Hands a mouse message of a control attached with controlRelays to its tooltip.
void RelayHelpMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
// Removes the control's help text, if it has one.
void RemoveHelpText(HWND control);
// The current hover delay in milliseconds.
int HelpDelay();
