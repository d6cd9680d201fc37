// The GDI drawing of pages, recorded in an enhanced metafile: what a printer is sent.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PageRenderer.h"
#include "TextMetrics.h"

namespace {

// What Collect gathers from one metafile, each kind in drawing order, so that tests can compare by
// index.
struct Recorded {
    struct Text {
        std::string text;
        POINTL at;
    };
    std::vector<Text> texts;
    std::vector<LOGFONTW> fonts;
    std::vector<POINTL> moves, lineEnds;
    size_t polylines = 0;
    std::vector<RECTL> pictures; // destination of each stretched bitmap
};

// The explicit length means no terminating zero is written or counted, so n is the exact size of
// the result. A failed conversion gives an empty text.
std::string Narrow(const wchar_t* text, int length)
{
    std::string out(length * 2 + 1, '\0');
    int n = WideCharToMultiByte(1252, 0, text, length, &out[0], (int)out.size(), nullptr, nullptr);
    out.resize(n > 0 ? n : 0);
    return out;
}

// Called once per record. The record belongs to the enumeration, so everything wanted is copied
// into the Recorded behind data.
int CALLBACK Collect(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    Recorded& r = *(Recorded*)data;
    switch (record->iType) {
    case EMR_EXTTEXTOUTW: {
        const EMREXTTEXTOUTW* t = (const EMREXTTEXTOUTW*)record;
        // offString counts bytes from the start of the record, hence the cast to BYTE before the
        // one to wchar_t.
        r.texts.push_back({Narrow((const wchar_t*)((const BYTE*)record + t->emrtext.offString), (int)t->emrtext.nChars),
                           t->emrtext.ptlReference});
        break;
    }
    case EMR_EXTTEXTOUTA: {
        const EMREXTTEXTOUTA* t = (const EMREXTTEXTOUTA*)record;
        r.texts.push_back({std::string((const char*)record + t->emrtext.offString, t->emrtext.nChars), t->emrtext.ptlReference});
        break;
    }
    case EMR_EXTCREATEFONTINDIRECTW:
        r.fonts.push_back(((const EMREXTCREATEFONTINDIRECTW*)record)->elfw.elfLogFont);
        break;
    case EMR_MOVETOEX:
        r.moves.push_back(((const EMRMOVETOEX*)record)->ptl);
        break;
    case EMR_LINETO:
        r.lineEnds.push_back(((const EMRLINETO*)record)->ptl);
        break;
    // GDI may store the same polyline with 32-bit or 16-bit points, so both records count.
    case EMR_POLYLINE:
    case EMR_POLYLINE16:
        ++r.polylines;
        break;
    case EMR_STRETCHDIBITS: {
        const EMRSTRETCHDIBITS* b = (const EMRSTRETCHDIBITS*)record;
        r.pictures.push_back({b->xDest, b->yDest, b->xDest + b->cxDest, b->yDest + b->cyDest});
        break;
    }
    }
    // Zero would end the enumeration early.
    return 1;
}

// Renders one page at scale 2 with origin (10, 20) into a metafile and checks the recorded
// coordinates, so each expected value is origin + points * 2.
TEST(PageRenderer, DrawsTextsLinesAndCheckMarksAtTheirPlaces)
{
    rp::Document document;
    rp::Picture red;
    red.width = red.height = 2;
    // Four pixels of four bytes; the last one has 0 in its fourth byte.
    red.rgba = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 0};
    document.pictures.push_back(red);
    rp::Page page;
    page.texts.push_back({50, 60, 10, true, "Betreff"});
    page.texts.push_back({50, 80, 8, false, "Müller " + std::string(1, rp::kCheckMark)});
    page.texts.push_back({50, 120, 10, false, std::string(1, rp::PictureMark(0)) + "Privat"});
    page.lines.push_back({20, 100, 220, 100, 0.5});

    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, dc);
    rp::PageRenderer::Render(dc, document, page, 2.0, 10, 20);
    // Closing ends the DC and hands over the metafile, which has to be deleted separately.
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    ASSERT_NE(nullptr, metafile);
    Recorded r;
    EnumEnhMetaFile(nullptr, metafile, Collect, &r, nullptr);
    DeleteEnhMetaFile(metafile);

    // Texts at origin + position x scale, on their baselines; a picture a square of the text's
    // size before the text that follows it.
    ASSERT_EQ(3u, r.texts.size());
    EXPECT_EQ("Privat", r.texts[2].text);
    // The picture takes 10 points, the text's size, so the text after it starts at 10 + 60 * 2 =
    // 130.
    EXPECT_EQ(10 + (50 + 10) * 2, r.texts[2].at.x);
    ASSERT_EQ(1u, r.pictures.size());
    EXPECT_EQ(110, r.pictures[0].left);
    // The top lies 8.5 points above the baseline at 120: 20 + 111.5 * 2 = 243.
    EXPECT_EQ(20 + (120 - 8.5) * 2, r.pictures[0].top);
    EXPECT_EQ(20, r.pictures[0].right - r.pictures[0].left);
    EXPECT_EQ("Betreff", r.texts[0].text);
    EXPECT_EQ(110, r.texts[0].at.x);
    EXPECT_EQ(140, r.texts[0].at.y);
    EXPECT_EQ("Müller ", r.texts[1].text) << "the check mark is drawn, not written";
    EXPECT_EQ(180, r.texts[1].at.y);
    EXPECT_EQ(1u, r.polylines) << "one check mark";
    // Fonts of the sizes in device units, bold where asked.
    ASSERT_EQ(3u, r.fonts.size());
    // A negative lfHeight asks for the character height without internal leading: 10 points * 2 is
    // -20.
    EXPECT_EQ(-20, r.fonts[0].lfHeight);
    EXPECT_EQ(FW_BOLD, r.fonts[0].lfWeight);
    EXPECT_EQ(-16, r.fonts[1].lfHeight);
    EXPECT_EQ(FW_NORMAL, r.fonts[1].lfWeight);
    // The rule.
    ASSERT_EQ(1u, r.moves.size());
    ASSERT_EQ(1u, r.lineEnds.size());
    // 10 + 20 * 2 = 50, 20 + 100 * 2 = 220 and 10 + 220 * 2 = 450.
    EXPECT_EQ(50, r.moves[0].x);
    EXPECT_EQ(220, r.moves[0].y);
    EXPECT_EQ(450, r.lineEnds[0].x);
}

} // namespace

// A text ends where the report font's widths put its end (the edge of its column), also when the
// device draws it in another face: the characters advance by the report font's widths.
TEST(PageRenderer, ATextEndsWhereItsWidthWasMeasured)
{
    const std::string text = "13.12.2026 10:00 Besprechung Größe";
    const double x = 10, size = 8, scale = 3;
    rp::Document document;
    rp::Page page;
    page.texts.push_back({x, 20, size, false, text});
    const int cx = 600, cy = 100;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    // A negative height makes the bitmap top-down, so row py starts at pixels[py * cx]; 32 bits
    // per pixel need no row padding.
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, bitmap);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, cx, cy};
    // A new DIB section is all zero, which is black and would count as ink.
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    rp::PageRenderer::Render(dc, document, page, scale, 0, 0);
    // GDI may batch its drawing, so it has to be flushed before the pixels are read directly.
    GdiFlush();
    const int xEnd = (int)std::lround((x + rp::TextWidth(text, false, size)) * scale);
    int xLastInk = -1;
    const DWORD* pixels = (const DWORD*)bits;
    // Finds the rightmost dark pixel. The low byte is the blue channel, and the half-way threshold
    // leaves out faint smoothed edges.
    for (int py = 0; py < cy; ++py)
        for (int px = 0; px < cx; ++px)
            if ((pixels[py * cx + px] & 0xFF) < 0x80)
                xLastInk = std::max(xLastInk, px);
    // A bitmap can't be deleted while it is selected into a DC.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ASSERT_GT(xLastInk, (int)(x * scale)) << "nothing drawn";
    // The last glyph may overhang by 2 pixels, or stop up to 2 points (6 pixels) short because of
    // its side bearing.
    EXPECT_LE(xLastInk, xEnd + 2) << "the text runs past its measured end " << xEnd;
    EXPECT_GE(xLastInk, xEnd - (int)(2 * scale)) << "the text ends well before its measured end " << xEnd;
}
