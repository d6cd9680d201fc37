// Texts at the automation boundary of the qz controls: names lists split and joined at their
// separator, BSTRs to and from the ANSI code page, and the shift state the stock events carry.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <vector>

namespace qz {

std::vector<std::string> Split(const std::string& str, char chSeparator);
std::string Join(const std::vector<std::string>& parts, char chSeparator);
std::string AnsiOf(BSTR bstr);
BSTR BstrOf(const std::string& str);
// 1 Shift, 2 Ctrl, 4 Alt, as the keyboard holds them now.
short ShiftState();

} // namespace qz
