/*
 * Swaps the flags and restores the returned ones, so guards nest.
 */
#include "CSkinHookGuard.h"

#include "vlCT11.h"

CSkinHookGuard::CSkinHookGuard() : m_nPreviousFlags(CtlSkinHookingProhibitionFlags(3)) {}

CSkinHookGuard::~CSkinHookGuard() { CtlSkinHookingProhibitionFlags(m_nPreviousFlags); }
