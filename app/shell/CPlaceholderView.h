// A view that stands in for a view still to be built: it shows its German name in the middle of
// the window colour.
#pragma once

#include <afxwin.h>

class CPlaceholderView : public CView {
    DECLARE_DYNAMIC(CPlaceholderView)
protected:
    explicit CPlaceholderView(LPCTSTR lpszName) : m_strName(lpszName) {}

public:
    const CString& GetName() const { return m_strName; }
    void OnDraw(CDC* pDC) override;

protected:
    CString m_strName;
};
