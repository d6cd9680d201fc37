// A bar of folders: a stack of folder headers across the full width; the items of the selected
// folder (picture and label) fill the space between the header above and the headers below it.
// The user switches folders by clicking a header (animated with flag kAnimate), scrolls long
// item lists with two arrows, drags items to new places and switches between large and small
// pictures or deletes folders and items through a context menu.
//
// Notifications to the owner (the parent when no owner is set), all as WM_USER+1:
//   wParam 1 (kNotifyItemClicked): lParam the item index, the button was released over the item
//            it was pressed on;
//   wParam 4 (kNotifyItemMoved):   lParam a MoveRecord; a non-zero reply makes the bar move it;
//   wParam 5 (kNotifyFolderChanged): lParam the new folder index.
//
// Mouse tracking (the bar holds the capture while it lasts):
//   none --press on a header--> header (drawn pressed while the cursor is on it) --release over it--> none, folder switched
//   none --press on an item--> item (drawn pressed) --release over it--> none, notification 1
//        item --moved off with kDragItems--> drag (insertion mark, cursors 135/132) --release--> none, notification 4
//   none --press on an arrow--> arrow (scrolls one item per timer-2 tick while the cursor is on it)
//        --release on it--> none, one more item scrolled
// Losing the capture ends any tracking without an action.
//
// The selected folder always names a folder: -1 while there is none (the bar then paints its
// background and every hit is -1); the first folder added becomes selected.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

class OwnerDrawMenu;

class CMfxOutBarCtrl : public CWnd {
    DECLARE_DYNCREATE(CMfxOutBarCtrl)
public:
    // Style flags.
    enum {
        kSmallIcons = 0x001,
        kRenameFolders = 0x004,
        kRenameItems = 0x008,
        kDeleteFolders = 0x010,
        kDeleteItems = 0x020,
        kDragItems = 0x080,
        kAnimate = 0x100,
        kSelectedFrame = 0x200,
    };
    // Hit kinds.
    enum { kHitNone = -1, kHitFolder = 0, kHitItem = 1, kHitUpArrow = 2, kHitDownArrow = 3 };
    // Notifications (wParam of WM_USER+1).
    enum { kNotifyItemClicked = 1, kNotifyItemMoved = 4, kNotifyFolderChanged = 5 };
    // Context menu commands.
    enum { kCmdSmallIcons = 50000, kCmdLargeIcons = 50001, kCmdRename = 50002, kCmdDelete = 50003 };
    // Timers: highlight removal and arrow repetition.
    enum { kHighlightTimer = 1, kScrollTimer = 2 };
    // Cursors of the program's resources.
    enum { kCursorDragElsewhere = 132, kCursorDragValid = 135, kCursorHeader = 136 };

    struct MoveRecord {
        int nFolder;
        int nOldIndex;
        int nNewIndex;
    };

    // An item of a folder.
    class CItem {
    public:
        CItem(int nImage, LPCTSTR pszLabel, DWORD_PTR dwData);
        virtual ~CItem();
        int m_nImage;
        CString m_strLabel;
        DWORD_PTR m_dwData;
    };
    // A folder: owns its items; the image lists and the child window belong to the caller.
    class CFolder {
    public:
        CFolder(LPCTSTR pszName, DWORD_PTR dwData);
        virtual ~CFolder();
        CString m_strName;
        DWORD_PTR m_dwData;
        CImageList* m_pLargeImages;
        CImageList* m_pSmallImages;
        CPtrArray m_items;
        CWnd* m_pChild;
    };

    CMfxOutBarCtrl();
    virtual ~CMfxOutBarCtrl();

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwFlags = 0x3FC);

    DWORD GetFlags() const { return m_dwFlags; }
    void SetFlags(DWORD dwFlags);

    // Folders. AddFolder answers the new index; the first folder becomes the selected one.
    int AddFolder(LPCTSTR pszName, DWORD_PTR dwData = 0);
    BOOL RemoveFolder(int nFolder);
    int GetFolderCount() const { return (int)m_folders.GetSize(); }
    CString GetFolderName(int nFolder) const;
    int GetSelFolder() const { return m_nSelFolder; }
    // Selects the folder as a click on its header does (animation, child windows, notification 5).
    void SetSelFolder(int nFolder);
    // The window shown over the inside area while the folder is selected (NULL: its items).
    void SetFolderChild(int nFolder, CWnd* pChild);
    void SetFolderImageList(int nFolder, CImageList* pImages, BOOL bSmall);
    // The bar's image lists, for folders without their own.
    void SetImageList(CImageList* pImages, BOOL bSmall);

    // Items of a folder. InsertItem answers the new index (-1 for a bad folder); nIndex -1 appends.
    int InsertItem(int nFolder, int nIndex, LPCTSTR pszLabel, int nImage, DWORD_PTR dwData = 0);
    BOOL RemoveItem(int nFolder, int nItem);
    int GetItemCount(int nFolder) const;
    CString GetItemText(int nFolder, int nItem) const;
    DWORD_PTR GetItemData(int nFolder, int nItem) const;

    // Geometry, in client coordinates.
    int GetFirstVisibleItem() const { return m_nFirstItem; }
    void GetInsideRect(CRect& rect) const;
    BOOL GetFolderRect(int nFolder, CRect& rect) const;
    // The item of the selected folder, as placed from the first visible item.
    BOOL GetItemRect(int nItem, CRect& rect);
    // The arrows' places and whether they are shown.
    BOOL IsUpArrowShown() const { return m_bUpArrow; }
    BOOL IsDownArrowShown() const { return m_bDownArrow; }
    CRect GetUpArrowRect() const { return m_rcUpArrow; }
    CRect GetDownArrowRect() const { return m_rcDownArrow; }
    // The hit kind at the point and its index.
    int HitTest(CPoint point, int* pIndex);
    // The drop place of a running drag (an item gap 0..count), -1 when none.
    int GetDropRow() const { return m_nDropRow; }

protected:
    CFolder* GetFolder(int nFolder) const;
    CItem* GetItem(int nFolder, int nItem) const;
    CImageList* GetImageList(int nFolder, BOOL bSmall) const;
    CSize GetIconSize(int nFolder) const;
    CSize GetItemSize(CDC* pDC, int nFolder, int nItem, const CRect& rcInside) const;
    void GetItemParts(CDC* pDC, int nItem, const CRect& rcItem, CRect& rcIcon, CRect& rcLabel);
    void PlaceArrows(CDC* pDC);
    void Render(CDC* pDC, const CRect& rcClient);
    void DrawFolderHeader(CDC* pDC, int nFolder, BOOL bPressed);
    void DrawItems(CDC* pDC);
    void DrawItem(CDC* pDC, int nItem);
    void DrawIconFrame(CDC* pDC, int nItem, COLORREF crTopLeft, COLORREF crBottomRight);
    void DrawHighlights(CDC* pDC);
    void DrawDropMark(CDC* pDC);
    void HighlightFolder(int nFolder);
    void HighlightItem(int nItem, BOOL bPressed);
    void SwitchFolder(int nFolder);
    void AnimateSwitch(int nOldFolder, int nNewFolder);
    void ScrollItems(int nDelta);
    BOOL CanScrollDown();
    int DropRowAt(CPoint point);
    void EndTracking();
    LRESULT NotifyOwner(WPARAM wParam, LPARAM lParam);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnSmallIcons();
    afx_msg void OnUpdateSmallIcons(CCmdUI* pCmdUI);
    afx_msg void OnLargeIcons();
    afx_msg void OnUpdateLargeIcons(CCmdUI* pCmdUI);
    afx_msg void OnRename();
    afx_msg void OnDelete();
    afx_msg LRESULT OnUserMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    COLORREF m_crBackground;
    COLORREF m_crFace2;
    COLORREF m_crWindow;
    COLORREF m_crBtnFace;
    COLORREF m_cr3DLight;
    COLORREF m_crBtnHighlight;
    COLORREF m_crBtnShadow;
    COLORREF m_cr3DDkShadow;

    int m_nFolderHeight;
    int m_nSmallIconGap;
    int m_nLargeIconGap;
    int m_nSmallSpacing;
    int m_nLargeSpacing;
    int m_nLeftMargin;
    int m_nTopMargin;

    BYTE m_bUpArrow;
    BYTE m_bDownArrow;
    BYTE m_bUpPressed;
    BYTE m_bDownPressed;
    CRect m_rcUpArrow;
    CRect m_rcDownArrow;

    int m_nLastHitKind;
    int m_nLastHitIndex;

    int m_nAnimationDelay;
    int m_nSelectedItem;
    int m_nAnimationCount;
    int m_nAnimationStep;

    DWORD m_dwFlags;
    CPtrArray m_folders;

    int m_nHighlightFolder;
    int m_nPressedFolder;
    int m_nFirstItem;
    int m_nHighlightItem;
    BOOL m_bHighlightPressed;
    int m_nDropRow;
    int m_nDropKind;

    int m_nSelFolder;

    CImageList* m_pLargeImages;
    CImageList* m_pSmallImages;

    HCURSOR m_hCursorHeader;
    HCURSOR m_hCursorDragValid;
    HCURSOR m_hCursorDragElsewhere;
    CPen m_penDrop;

    // Tracking of the left button (see above).
    enum TrackMode { kTrackNone, kTrackHeader, kTrackItem, kTrackDrag, kTrackArrow };
    TrackMode m_nTrack;
    int m_nTrackIndex;
    OwnerDrawMenu* m_pContextMenu; // while the context menu is open
};
