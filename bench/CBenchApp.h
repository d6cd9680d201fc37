// The application object of the benchmarks that host the program's views: the benchmark's data
// controller as the users' source once it is set, and the benchmark's document.
#pragma once

#include "CDataController.h"
#include "CTestDataApp.h"
#include "CTestViewDocument.h"

class CBenchApp : public CTestDataApp {
public:
    // The document's selected day.
    CBenchApp(int nYear, int nMonth, int nDay) : m_doc(nYear, nMonth, nDay) {}
    CDataUserSource* GetUserSource() override
    {
        return m_pController != NULL ? (CDataUserSource*)m_pController : (CDataUserSource*)&m_users;
    }
    CDataDocument* GetDocument() override { return &m_doc; }
    CDataController* m_pController = NULL;
    CTestViewDocument m_doc;
};
