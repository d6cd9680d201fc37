// CRC-32, bitmaps loaded in the system colours, the image manager, the command icon map and icons
// put into an image list as one strip.
#include <gtest/gtest.h>

#include "CTkCommandIconMap.h"
#include "CTkCrc32.h"
#include "CTkImageManager.h"
#include "TkColors.h"
#include "TkIconStrip.h"
#include "TkSysColorBitmap.h"
#include "ToolkitTestResource.h"
#include "ToolkitTestSupport.h"

#include <afxwin.h>

#include <string.h>

#include <vector>

namespace {

// Feeds the whole block to a fresh accumulator, so no result depends on an earlier call. Input
// that arrives in pieces has to go through one CTkCrc32 object instead, as the split case in
// StandardValues does.
DWORD Crc(const void* p, UINT n)
{
    CTkCrc32 crc;
    crc.Update(p, n);
    return crc.GetValue();
}

// Tells a live icon from a destroyed one by whether GetIconInfo still accepts the handle; NULL
// counts as not alive. The success path has to delete both bitmaps, because GetIconInfo creates
// new copies for the caller on each call and the tests ask many times.
bool IconAlive(HICON hIcon)
{
    ICONINFO ii;
    if (hIcon == NULL || !::GetIconInfo(hIcon, &ii))
        return false;
    ::DeleteObject(ii.hbmColor);
    ::DeleteObject(ii.hbmMask);
    return true;
}

// The colour of an opaque pixel of the icon, found by its mask (the first one in reading order).
COLORREF FirstOpaquePixel(HICON hIcon)
{
    ICONINFO ii;
    if (!::GetIconInfo(hIcon, &ii))
        return CLR_INVALID;
    // The size comes from the colour bitmap, so the icon passed in must have one; an icon made of
    // a mask alone has no hbmColor.
    BITMAP bm;
    ::GetObjectA(ii.hbmColor, sizeof(bm), &bm);
    HDC hdc = ::GetDC(NULL);
    // Colour and mask each get their own memory DC, so both can stay selected while the same x and
    // y are read from each.
    HDC hdcColor = ::CreateCompatibleDC(hdc), hdcMask = ::CreateCompatibleDC(hdc);
    HGDIOBJ hOldColor = ::SelectObject(hdcColor, ii.hbmColor), hOldMask = ::SelectObject(hdcMask, ii.hbmMask);
    COLORREF clr = CLR_INVALID;
    // The break below leaves only the inner loop. The test of clr in this condition stops the rows
    // as well, so a later row can't overwrite the first hit. An icon without an opaque pixel falls
    // through and yields CLR_INVALID.
    for (int y = 0; y < bm.bmHeight && clr == CLR_INVALID; y++) {
        for (int x = 0; x < bm.bmWidth; x++) {
            // A mask bit of 0 reads as black and means the colour pixel is drawn; a set bit reads
            // as white and means transparent.
            if (::GetPixel(hdcMask, x, y) == 0) {
                clr = ::GetPixel(hdcColor, x, y);
                break;
            }
        }
    }
    ::SelectObject(hdcColor, hOldColor);
    ::SelectObject(hdcMask, hOldMask);
    ::DeleteDC(hdcColor);
    ::DeleteDC(hdcMask);
    ::ReleaseDC(NULL, hdc);
    ::DeleteObject(ii.hbmColor);
    ::DeleteObject(ii.hbmMask);
    return clr;
}

// Makes a 16 x 16 icon of one solid, fully opaque colour, so FirstOpaquePixel finds that colour at
// its very first pixel. The caller owns the icon.
HICON MakeIcon(COLORREF clr)
{
    HDC hdc = ::GetDC(NULL);
    // Created from the screen DC on purpose: a new memory DC holds a 1-bit bitmap, and a bitmap
    // compatible with that would be monochrome and lose the colour.
    HBITMAP hbmColor = ::CreateCompatibleBitmap(hdc, 16, 16);
    // With no initial bits the mask's contents are undefined, so the BLACKNESS fill below is what
    // makes each pixel opaque.
    HBITMAP hbmMask = ::CreateBitmap(16, 16, 1, 1, NULL);
    HDC hdcMem = ::CreateCompatibleDC(hdc);
    HGDIOBJ hOld = ::SelectObject(hdcMem, hbmColor);
    RECT rc = {0, 0, 16, 16};
    HBRUSH hbr = ::CreateSolidBrush(clr);
    ::FillRect(hdcMem, &rc, hbr);
    ::DeleteObject(hbr);
    ::SelectObject(hdcMem, hbmMask);
    ::PatBlt(hdcMem, 0, 0, 16, 16, BLACKNESS);
    ::SelectObject(hdcMem, hOld);
    ::DeleteDC(hdcMem);
    ::ReleaseDC(NULL, hdc);
    // CreateIconIndirect copies both bitmaps, which is why they are deleted right after it. They
    // must no longer be selected into a DC at this point, hence the restore of hOld above.
    ICONINFO ii = {TRUE, 0, 0, hbmMask, hbmColor};
    HICON hIcon = ::CreateIconIndirect(&ii);
    ::DeleteObject(hbmColor);
    ::DeleteObject(hbmMask);
    return hIcon;
}

class ImageManagerTest : public testing::Test {
protected:
    // TkGetImageManager hands out one object shared by the tests, so it is emptied on both sides
    // of each test. Checks that an id is absent rely on this.
    void SetUp() override { TkGetImageManager().RemoveAll(); }
    void TearDown() override { TkGetImageManager().RemoveAll(); }
    // As a fixture member it is built before SetUp and destroyed after TearDown, so it is there
    // during both calls of RemoveAll.
    tktest::CTestApp m_app;
};

} // namespace

TEST(Crc32Test, StandardValues)
{
    // 0xCBF43926 is the well-known check value of CRC-32 for the digits 1 to 9.
    EXPECT_EQ(0xCBF43926u, Crc("123456789", 9));
    EXPECT_EQ(0u, Crc("", 0));
    CTkCrc32 split;
    split.Update("12345", 5);
    // The value after 5 + 4 bytes must equal the one for all 9 at once, so Update has to carry its
    // state from call to call.
    split.Update("6789", 4);
    EXPECT_EQ(0xCBF43926u, split.GetValue());
}

TEST(SysColorBitmapTest, StandardGreysBecomeTheTargetColours)
{
    // In order, the replacements for black, 0x808080, 0xC0C0C0 and white. The four differ from one
    // another, so a mix-up between entries shows in the pixels.
    const COLORREF aclrTargets[4] = {RGB(0x10, 0x20, 0x30), RGB(0x40, 0x50, 0x60), RGB(0x70, 0x80, 0x90),
                                     RGB(0xA0, 0xB0, 0xC0)};
    // pixels: black, 0x808080, 0xC0C0C0, white, 0xC0C0C1, 0x123456
    const COLORREF aclrColour[6] = {aclrTargets[0], aclrTargets[1], aclrTargets[2], aclrTargets[3],
                                    RGB(0xC0, 0xC0, 0xC1), RGB(0x12, 0x34, 0x56)};
    // In mono mode the targets are not used: black stays black and the other three standard
    // colours turn white. In both modes only exact matches change, so 0xC0C0C1, one step of blue
    // away from 0xC0C0C0, must come through as it is.
    const COLORREF aclrMono[6] = {0, RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0xC0, 0xC0, 0xC1),
                                  RGB(0x12, 0x34, 0x56)};
    HINSTANCE hInst = ::GetModuleHandleA(NULL);
    HDC hdc = ::CreateCompatibleDC(NULL);
    // The three resources must give the same six pixels, so one table of expected colours serves
    // them all.
    for (UINT nID : {IDB_SYSCOLOR4, IDB_SYSCOLOR8, IDB_SYSCOLOR24}) {
        for (BOOL bMono : {FALSE, TRUE}) {
            HRSRC hRsrc = ::FindResourceA(hInst, MAKEINTRESOURCEA(nID), (LPCSTR)RT_BITMAP);
            HBITMAP hbm = TkLoadSysColorBitmap(hInst, hRsrc, bMono, aclrTargets);
            ASSERT_NE(nullptr, hbm) << nID;
            HGDIOBJ hOld = ::SelectObject(hdc, hbm);
            for (int x = 0; x < 6; x++)
                EXPECT_EQ((bMono ? aclrMono : aclrColour)[x], ::GetPixel(hdc, x, 0))
                    << "bitmap " << nID << (bMono ? " mono" : "") << ", pixel " << x;
            ::SelectObject(hdc, hOld);
            ::DeleteObject(hbm);
        }
    }
    ::DeleteDC(hdc);
    // Without a resource handle the result is a null bitmap. The call also leaves out the target
    // colours, which are optional.
    EXPECT_EQ(nullptr, TkLoadSysColorBitmap(hInst, NULL, FALSE));
}

TEST_F(ImageManagerTest, ToolbarPicturesPerCommand)
{
    CTkImageManager& manager = TkGetImageManager();
    ASSERT_TRUE(manager.LoadToolbarImages(MAKEINTRESOURCEA(IDR_MAINFRAME), TRUE, TRUE));
    static const UINT s_anIDs[] = {ID_NEW_APPOINTMENT, ID_NEW_TASK,          ID_EDIT_ENTRY, ID_DELETE_ENTRY,
                                   ID_VIEW_DAY,        ID_VIEW_WEEK,         ID_VIEW_MONTH, ID_VIEW_APPOINTMENTS,
                                   ID_VIEW_TASKS,      ID_GOTO_TODAY,        ID_REFRESH};
    for (UINT nID : s_anIDs) {
        // The last argument picks one of two maps. Contains looks only in the map named, so this
        // pair shows that the load filled one and left the other alone; Lookup, in contrast, falls
        // back to the other map.
        EXPECT_TRUE(manager.Contains(nID, TRUE)) << nID;
        EXPECT_FALSE(manager.Contains(nID, FALSE)) << nID;
        CTkIconRecord* pRecord = manager.Lookup(nID, TRUE);
        ASSERT_NE(nullptr, pRecord) << nID;
        EXPECT_TRUE(IconAlive(pRecord->hNormal)) << nID;
        // the variants are made when first asked for, and kept
        HICON hFaded = pRecord->GetFaded(), hShadow = pRecord->GetShadow();
        EXPECT_TRUE(IconAlive(hFaded)) << nID;
        EXPECT_TRUE(IconAlive(hShadow)) << nID;
        // Equal handles on the second call prove that the variant is kept in the record; a new
        // icon per call would also leave the earlier one without an owner.
        EXPECT_EQ(hFaded, pRecord->GetFaded()) << nID;
        EXPECT_EQ(hShadow, pRecord->GetShadow()) << nID;
        // A replacing load leaves the disabled icon empty. The loads without bReplace at the end
        // of this test depend on that, since they fill it.
        EXPECT_EQ(nullptr, pRecord->hDisabled) << nID;
    }
    EXPECT_FALSE(manager.Contains(0, TRUE)) << "separators have no picture";

    // the delete command is drawn in pure red: faded 70% red + 30% white, the shadow in entry 34
    CTkIconRecord* pDelete = manager.Lookup(ID_DELETE_ENTRY, TRUE);
    EXPECT_EQ(RGB(255, 0, 0), FirstOpaquePixel(pDelete->hNormal));
    // Per channel: red is 0.7 * 255 + 0.3 * 255 = 255, green and blue are 0.3 * 255 = 76.5, cut
    // down to 76.
    EXPECT_EQ(RGB(255, 76, 76), FirstOpaquePixel(pDelete->GetFaded()));
    EXPECT_EQ(TkGetSysColor(34), FirstOpaquePixel(pDelete->GetShadow()));

    // a second load replaces the records and destroys the first icons
    HICON hFirst = pDelete->hNormal, hFirstFaded = pDelete->GetFaded();
    // Both handles were copied out beforehand because this load replaces the record behind
    // pDelete. From here on the record is looked up again instead of using the old pointer.
    ASSERT_TRUE(manager.LoadToolbarImages(MAKEINTRESOURCEA(IDR_MAINFRAME), TRUE, TRUE));
    EXPECT_FALSE(IconAlive(hFirst));
    EXPECT_FALSE(IconAlive(hFirstFaded));
    EXPECT_TRUE(IconAlive(manager.Lookup(ID_DELETE_ENTRY, TRUE)->hNormal));

    // a load without bReplace gives existing records their disabled icon, once
    ASSERT_TRUE(manager.LoadToolbarImages(MAKEINTRESOURCEA(IDR_MAINFRAME), FALSE, TRUE));
    HICON hDisabled = manager.Lookup(ID_DELETE_ENTRY, TRUE)->hDisabled;
    EXPECT_TRUE(IconAlive(hDisabled));
    ASSERT_TRUE(manager.LoadToolbarImages(MAKEINTRESOURCEA(IDR_MAINFRAME), FALSE, TRUE));
    EXPECT_EQ(hDisabled, manager.Lookup(ID_DELETE_ENTRY, TRUE)->hDisabled);
}

TEST_F(ImageManagerTest, BadToolbarResources)
{
    CTkImageManager& manager = TkGetImageManager();
    EXPECT_FALSE(manager.LoadToolbarImages(MAKEINTRESOURCEA(IDR_TOOLBAR_TRUNCATED), TRUE, TRUE));
    // SetUp emptied the maps, so an absent id here means the failed load left no record for this
    // command.
    EXPECT_FALSE(manager.Contains(ID_NEW_APPOINTMENT, TRUE));
    EXPECT_FALSE(manager.LoadToolbarImages(MAKEINTRESOURCEA(4711), TRUE, TRUE));
    EXPECT_FALSE(manager.AddToolbarImageList(NULL, NULL, TRUE));
}

TEST_F(ImageManagerTest, AddingAndLookingUpInBothMaps)
{
    CTkImageManager& manager = TkGetImageManager();
    // without bReplace an unknown id is ignored
    HICON hRed = MakeIcon(RGB(255, 0, 0)), hBlue = MakeIcon(RGB(0, 0, 255));
    // Ignoring the id still counts as success: the call returns TRUE although nothing is stored,
    // so the return value doesn't tell whether a record exists.
    EXPECT_TRUE(manager.AddIcon(100, hRed, 16, 16, FALSE, TRUE));
    EXPECT_FALSE(manager.Contains(100, TRUE));
    EXPECT_EQ(nullptr, manager.Lookup(100, TRUE));

    EXPECT_TRUE(manager.AddIcon(100, hRed, 16, 16, TRUE, TRUE));
    EXPECT_TRUE(manager.AddIcon(200, hBlue, 16, 16, TRUE, FALSE));
    // each id is found from either preference
    EXPECT_EQ(manager.Lookup(100, TRUE), manager.Lookup(100, FALSE));
    EXPECT_EQ(manager.Lookup(200, FALSE), manager.Lookup(200, TRUE));
    EXPECT_EQ(RGB(0, 0, 255), FirstOpaquePixel(manager.Lookup(200, TRUE)->hNormal));
    // with both maps holding an id the preferred one answers
    EXPECT_TRUE(manager.AddIcon(100, hBlue, 16, 16, TRUE, FALSE));
    // Id 100 is now red in one map and blue in the other. Adding to one map must not touch the
    // record in the other, and the fallback between maps applies only when the preferred one lacks
    // the id.
    EXPECT_EQ(RGB(255, 0, 0), FirstOpaquePixel(manager.Lookup(100, TRUE)->hNormal));
    EXPECT_EQ(RGB(0, 0, 255), FirstOpaquePixel(manager.Lookup(100, FALSE)->hNormal));
    EXPECT_EQ(nullptr, manager.Lookup(300, TRUE));
    ::DestroyIcon(hRed);
    ::DestroyIcon(hBlue);
}

TEST_F(ImageManagerTest, PicturesOfAToolbarsButtons)
{
    HWND hBar = ::CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_POPUP, 0, 0, 200, 30, NULL, NULL,
                                  ::GetModuleHandleA(NULL), NULL);
    ASSERT_NE(nullptr, hBar);
    ::SendMessageA(hBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Index -1 in the calls below appends, so red becomes picture 0 and blue picture 1.
    HIMAGELIST hList = ::ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1);
    HICON hRed = MakeIcon(RGB(255, 0, 0)), hBlue = MakeIcon(RGB(0, 0, 255));
    ::ImageList_ReplaceIcon(hList, -1, hRed);
    ::ImageList_ReplaceIcon(hList, -1, hBlue);
    TBBUTTON buttons[3] = {};
    // Picture numbers run against the button order: the first button shows picture 1 and the last
    // picture 0. Pairing pictures with commands by position would give 500 the red icon and fail
    // below.
    buttons[0].iBitmap = 1;
    buttons[0].idCommand = 500;
    buttons[1].iBitmap = 0;
    buttons[1].idCommand = 0; // no command
    buttons[1].fsStyle = TBSTYLE_SEP;
    buttons[2].iBitmap = 0;
    buttons[2].idCommand = 501;
    ::SendMessageA(hBar, TB_ADDBUTTONS, 3, (LPARAM)buttons);
    // Only a temporary wrapper around the handle; the window is still destroyed through hBar.
    CWnd* pBar = CWnd::FromHandle(hBar);

    CTkImageManager& manager = TkGetImageManager();
    EXPECT_TRUE(manager.AddToolbarImageList(pBar, hList, TRUE));
    EXPECT_EQ(RGB(0, 0, 255), FirstOpaquePixel(manager.Lookup(500, TRUE)->hNormal));
    EXPECT_EQ(RGB(255, 0, 0), FirstOpaquePixel(manager.Lookup(501, TRUE)->hNormal));
    EXPECT_FALSE(manager.Contains(0, TRUE));
    EXPECT_FALSE(manager.Contains(500, FALSE));

    ::DestroyWindow(hBar);
    ::ImageList_Destroy(hList);
    ::DestroyIcon(hRed);
    ::DestroyIcon(hBlue);
}

TEST(CommandIconMapTest, OwnsItsIconsAndMovesThemThroughAnArchive)
{
    HICON h1 = MakeIcon(RGB(1, 2, 3)), h2 = MakeIcon(RGB(4, 5, 6)), h3 = MakeIcon(RGB(7, 8, 9));
    HICON h4 = MakeIcon(RGB(10, 11, 12));
    // Declared outside both blocks so that the stored bytes outlive the first map and can be
    // loaded into the second.
    CMemFile file;
    {
        CTkCommandIconMap map;
        map.SetAt(32775, h1, h2, NULL);
        // SetAt takes ownership of the icons. When it replaces an entry it destroys the old icons
        // except those that occur in the new entry; destroying h2 as well would leave the new
        // entry with a dead handle.
        map.SetAt(32775, h3, h2, NULL); // h1 goes, h2 is kept
        EXPECT_FALSE(IconAlive(h1));
        EXPECT_TRUE(IconAlive(h2));
        HICON hNormal, hDisabled, hHot;
        ASSERT_TRUE(map.Lookup(32775, &hNormal, &hDisabled, &hHot));
        EXPECT_EQ(h3, hNormal);
        EXPECT_EQ(h2, hDisabled);
        EXPECT_EQ(nullptr, hHot);
        EXPECT_FALSE(map.Lookup(1, &hNormal, &hDisabled, &hHot));

        CArchive ar(&file, CArchive::store);
        map.Serialize(ar);
        // The archive buffers its output, so it has to be closed before the length of the file is
        // checked.
        ar.Close();
        // count (2 bytes), id (4 bytes) and three handles
        EXPECT_EQ(2u + 4u + 3u * sizeof(HICON), (UINT)file.GetLength());
        // the icons move to another map: this one lets go of them
        map.m_map.RemoveAll();
    }
    // The first map is gone by now, and h3 survived only because m_map was emptied before the
    // destructor ran. The archive holds bare handle values, so the icons themselves must stay
    // alive until the load.
    EXPECT_TRUE(IconAlive(h3));
    file.SeekToBegin();
    {
        CTkCommandIconMap other;
        // Uses the id that is also in the archive, so the load has to replace an entry and not
        // just add one.
        other.SetAt(32775, h4, NULL, NULL);
        CArchive ar(&file, CArchive::load);
        other.Serialize(ar);
        EXPECT_FALSE(IconAlive(h4)) << "replaced by the loaded entry";
        HICON hNormal = NULL, hDisabled = NULL;
        // A caller may pass NULL for a picture it doesn't want.
        ASSERT_TRUE(other.Lookup(32775, &hNormal, &hDisabled, NULL));
        EXPECT_EQ(h3, hNormal);
        EXPECT_EQ(h2, hDisabled);
    }
    // Ownership came with the loaded handles, so the second map's destructor destroyed these
    // icons.
    EXPECT_FALSE(IconAlive(h3));
    EXPECT_FALSE(IconAlive(h2));
}

namespace {

// A 16 x 16 icon of 32-bit pixels with an alpha channel: a tile of the colour on a transparent
// ground (as the browse control makes its pictures), or with bAlpha false the same without alpha
// (colour and mask only).
HICON MakeTileIcon(COLORREF crTile, int nInset, bool bAlpha)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = 16;
    // A negative height makes the rows run from the top down, so pixel (x, y) is pBits[y * 16 + x]
    // and the rows match those of the mask.
    bmi.bmiHeader.biHeight = -16;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    DWORD* pBits = NULL;
    HBITMAP hColor = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
    // One bit per pixel, 2 bytes per row, which also meets CreateBitmap's word alignment. Zero
    // means opaque, so only pixels outside the tile need their bit set: x = 10 sets 0x80 >> 2 =
    // 0x20 in the row's second byte.
    BYTE mask[16 * 2] = {};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // An inset of 3 keeps columns and rows 3 to 12, a tile of 10 x 10; an inset of 0 fills
            // the icon.
            const bool bInside = x >= nInset && x < 16 - nInset && y >= nInset && y < 16 - nInset;
            // a second colour on the tile's diagonal, so that a shifted picture shows
            const COLORREF cr = x == y ? RGB(250, 250, 250) : crTile;
            // COLORREF keeps red in the low byte, a 32-bit DIB pixel keeps blue there, so the
            // channels are put together anew. Without bAlpha the top byte stays 0 even inside the
            // tile, and the mask alone tells what is opaque.
            if (bInside)
                pBits[y * 16 + x] = (bAlpha ? 0xFF000000 : 0) | (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
            else
                mask[y * 2 + x / 8] |= (BYTE)(0x80 >> (x % 8));
        }
    HBITMAP hMask = ::CreateBitmap(16, 16, 1, 1, mask);
    ICONINFO ii = {TRUE, 0, 0, hMask, hColor};
    HICON hIcon = ::CreateIconIndirect(&ii);
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
    return hIcon;
}

// Every picture of the list drawn normally and transparently onto a patterned ground, as pixels.
std::vector<DWORD> DrawnPictures(HIMAGELIST hList)
{
    const int n = ::ImageList_GetImageCount(hList);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = 16 * n;
    // Two rows of 16 pixels: the normal drawing on top, the transparent one below. The list's
    // background colour affects the first but not the second, so both are compared.
    bmi.bmiHeader.biHeight = -32;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    DWORD* pBits = NULL;
    HDC hdc = ::CreateCompatibleDC(NULL);
    HBITMAP hBitmap = ::CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    // Two alternating ground colours show where the ground comes through; on a plain ground a
    // wrongly opaque pixel of the same colour would go unnoticed.
    for (int i = 0; i < 16 * n * 32; ++i)
        pBits[i] = (i % 3) == 0 ? 0x00336699 : 0x00CC9933;
    for (int i = 0; i < n; ++i) {
        ::ImageList_Draw(hList, i, hdc, 16 * i, 0, ILD_NORMAL);
        ::ImageList_Draw(hList, i, hdc, 16 * i, 16, ILD_TRANSPARENT);
    }
    ::GdiFlush();
    // GDI may batch its drawing, so the flush above has to come before the bits are read directly.
    // The pixels are copied out because pBits dies with the bitmap.
    std::vector<DWORD> pixels(pBits, pBits + 16 * n * 32);
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hdc);
    return pixels;
}

} // namespace

// The strip gives each list the pixels that adding each icon by itself gives: lists of 8 and 24 bits
// (the appointment dialog keeps its action pictures in an 8-bit one) with and without a background
// colour; icons with an alpha channel and without one; appended after a picture the list already
// holds.
TEST(IconStripTest, GivesTheSamePixelsAsTheIconsAddedOneByOne)
{
    // Different colours and insets make swapped or shifted pictures differ, and the icon without
    // alpha stands between others that have it, so a strip must cope with both kinds at once.
    std::vector<HICON> icons = {MakeTileIcon(RGB(200, 70, 60), 1, true), MakeTileIcon(RGB(60, 140, 80), 3, true),
                                MakeTileIcon(RGB(60, 100, 180), 2, false),
                                MakeTileIcon(RGB(130, 80, 170), 0, true)};
    for (HICON hIcon : icons)
        ASSERT_NE(hIcon, (HICON)NULL);
    HICON hFirst = MakeTileIcon(RGB(40, 150, 160), 4, true);
    const struct {
        UINT nFlags;
        COLORREF crBack;
    } kinds[] = {{ILC_COLOR8 | ILC_MASK, ::GetSysColor(COLOR_WINDOW)},
                 {ILC_COLOR8 | ILC_MASK, CLR_NONE},
                 {ILC_COLOR24 | ILC_MASK, RGB(10, 20, 30)}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(testing::Message() << "flags " << kind.nFlags << ", background " << kind.crBack);
        // Both lists are created alike and get the same background colour and first picture, so
        // any difference in pixels comes from the way the four icons were added.
        HIMAGELIST hOneByOne = ::ImageList_Create(16, 16, kind.nFlags, 8, 2);
        HIMAGELIST hStrip = ::ImageList_Create(16, 16, kind.nFlags, 8, 2);
        ::ImageList_SetBkColor(hOneByOne, kind.crBack);
        ::ImageList_SetBkColor(hStrip, kind.crBack);
        ::ImageList_AddIcon(hOneByOne, hFirst);
        ::ImageList_AddIcon(hStrip, hFirst);
        for (HICON hIcon : icons)
            ::ImageList_AddIcon(hOneByOne, hIcon);
        ASSERT_TRUE(TkAddIconStrip(hStrip, icons.data(), (int)icons.size()));
        ASSERT_EQ(::ImageList_GetImageCount(hStrip), 1 + (int)icons.size());
        const std::vector<DWORD> expected = DrawnPictures(hOneByOne), actual = DrawnPictures(hStrip);
        ASSERT_EQ(expected.size(), actual.size());
        size_t nDiffer = 0, nFirst = 0;
        // Counts each differing pixel but remembers only the first, for the message. nFirst stays
        // 0 when nothing differs, which is still a valid index there.
        for (size_t i = 0; i < expected.size(); ++i)
            if (expected[i] != actual[i] && nDiffer++ == 0)
                nFirst = i;
        // The size divided by the 32 rows is the row width, 80 for five pictures. Index 197 is
        // then column 197 % 80 = 37, in picture 37 / 16 = 2.
        EXPECT_EQ(nDiffer, 0u) << "first at picture " << (nFirst % (expected.size() / 32)) / 16 << ": " << std::hex
                               << actual[nFirst] << " instead of " << expected[nFirst];
        ::ImageList_Destroy(hOneByOne);
        ::ImageList_Destroy(hStrip);
    }
    // No strip for nothing, with a missing icon, or with an icon of another size (which the list
    // would take anew from its resource at its size): the list stays as it was.
    HIMAGELIST hList = ::ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, 4, 2);
    EXPECT_FALSE(TkAddIconStrip(hList, icons.data(), 0));
    HICON withMissing[] = {icons[0], NULL};
    EXPECT_FALSE(TkAddIconStrip(hList, withMissing, 2));
    // LoadIconA returns a shared system icon, which must not be destroyed; LoadImageA without
    // LR_SHARED returns one the test owns, so only hSmall is destroyed at the end.
    HICON hLarge = ::LoadIconA(NULL, IDI_EXCLAMATION), hSmall = (HICON)::LoadImageA(NULL, IDI_EXCLAMATION, IMAGE_ICON, 8, 8, 0);
    // The odd size comes last in one array and first in the other, so checking only one end of the
    // array would not be enough.
    HICON withLarge[] = {icons[0], hLarge}, withSmall[] = {hSmall, icons[1]};
    EXPECT_FALSE(TkAddIconStrip(hList, withLarge, 2));
    EXPECT_FALSE(TkAddIconStrip(hList, withSmall, 2));
    // In three of the refused calls icons[0] or icons[1] would fit by itself. The count of 0 shows
    // that a refusal adds none of the icons, not even the good ones.
    EXPECT_EQ(::ImageList_GetImageCount(hList), 0);
    ::DestroyIcon(hSmall);
    ::ImageList_Destroy(hList);
    // The icons are the test's to destroy: neither ImageList_AddIcon nor TkAddIconStrip takes them
    // over, and each round of the loop above used the same handles again.
    for (HICON hIcon : icons)
        ::DestroyIcon(hIcon);
    ::DestroyIcon(hFirst);
}
