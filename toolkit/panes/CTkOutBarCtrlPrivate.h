// What the source files of CTkOutBarCtrl share: the ids of the bar's timers.
#pragma once

#include <windows.h>

namespace {

const UINT_PTR kHotTimer = 1;
const UINT_PTR kArrowTimer = 2;
const UINT_PTR kAnimTimer = 3;

} // namespace
