/*
 * Builds carriers that CException::Delete leaves alone, because FALSE turns auto-delete off.
 */
#include "CErrorReporter.h"

IMPLEMENT_DYNAMIC(CErrorReporter, CException)

CErrorReporter::CErrorReporter() : CException(FALSE), m_pWnd(AfxGetMainWnd()) {}

CErrorReporter::~CErrorReporter() {}
