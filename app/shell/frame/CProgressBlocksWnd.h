// The block progress display in the right half of the status bar's first pane: a sunken frame
// with 20 blocks (10 when the window is narrow), filled from the left in dark blue up to the
// position (0-100).
#pragma once

#include <afxwin.h>

class CProgressBlocksWnd : public CWnd {
public:
    enum { kControlId = 101 };

    CProgressBlocksWnd() : m_nPos(0), m_dwLastUpdate(0) {}

    // At most 100; the window is painted again at once when the blocks it shows change, and what
    // else waits to be painted (the window uncovered while its thread works) at most every tenth
    // of a second.
    void SetPos(int nPos);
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
