#include "CAfxDispatchLevel.h"

namespace {

thread_local int t_nLevel = 0;

} // namespace

CAfxDispatchLevel::CAfxDispatchLevel() { ++t_nLevel; }

CAfxDispatchLevel::~CAfxDispatchLevel() { --t_nLevel; }

int AFXAPI CAfxDispatchLevel::GetCurrent() { return t_nLevel; }
