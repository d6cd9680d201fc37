// The block progress display in the right half of the status bar's first pane: a sunken frame
// with 20 blocks (10 when the window is narrow), filled from the left in dark blue up to the
// position (0-100).
#pragma once

#include <afxwin.h>

class CProgressBlocksWnd : public CWnd {
public:
    enum { kControlId = 101 };

    enum { kChangeInterval = 50, kUpdateInterval = 100 }; // ms

    CProgressBlocksWnd() : m_nPos(0), m_dwLastUpdate(0), m_bBehind(FALSE), m_bInvalidated(FALSE) {}

    // At most 100. When the blocks it shows change the window is painted again, at once when its
    // last update is 50 ms or more ago (as often as an eye follows it: a load steps through the
    // twenty blocks in a fraction of a second, and each paint asks the wineserver some seven
    // times), else with the first call after that or when its thread next paints; what else waits
    // to be painted (the window uncovered while its thread works) at most every tenth of a second.
    void SetPos(int nPos) { SetPosAt(nPos, ::GetTickCount()); }
    // The same at a given tick count.
    void SetPosAt(int nPos, DWORD dwNow);
    int GetPos() const { return m_nPos; }

    // The layout for a client width: the number of blocks, the width of one and where the first
    // begins (the blocks are aligned to the right, two pixels apart).
    static void CalcBlocks(int cxClient, int& nBlocks, int& cxBlock, int& xFirst);
    // The blocks filled at a position for a client width.
    static int FilledBlocks(int cxClient, int nPos);
    // Paints the display for a client size and a position.
    static void Draw(CDC* pDC, int cxClient, int cyClient, int nPos);

protected:
    int m_nPos;
    DWORD m_dwLastUpdate; // the tick count of the last update
    BOOL m_bBehind;       // the window shows blocks of an earlier position
    BOOL m_bInvalidated;  // and is invalidated for the new ones
    // The paints' buffer, kept while the window lives: a view's load paints the display some
    // twenty times, and each memory DC made for a paint asks the wineserver three times.
    // (the DC goes first, then the bitmap it held)
    CBitmap m_bitmap;
    CDC m_memDC;
    CSize m_sizeBuffer;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
