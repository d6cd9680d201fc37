/*
 * Turns the marked-up text of a help page into a title, help ids and typed spans, and writes those
 * out again as RTF. Parse first sorts the lines into a head and pending blocks, then has
 * ParseSpans cut each block's joined text into spans. The results stay in the object's members,
 * which ToRtf, GetLabels, GetLinks and HasId read without changing, so they answer for the page
 * parsed last. ToRtf sends its output through a CRtfWriter, whose character count grows beside the
 * RTF and supplies the link ranges.
 */
#include "CHelpTopic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Each mark is two UTF-8 bytes, and ParseSpans counts on that with its literal 2s; a mark of
// another length needs those changed too.
const char kLabelOpen[] = "\xC2\xBB";  // »
const char kLabelClose[] = "\xC2\xAB"; // «
const char kTitleHead[] = "Titel:";
const char kIdHead[] = "Kennung:";
const char kIdsHead[] = "Kennungen:";

// Strips blanks and tabs but no carriage return, which Parse has already removed. For blank text
// the early return matters: substr would throw on npos.
std::string Trim(const std::string& text)
{
    size_t nFirst = text.find_first_not_of(" \t");
    if (nFirst == std::string::npos)
        return std::string();
    size_t nLast = text.find_last_not_of(" \t");
    return text.substr(nFirst, nLast - nFirst + 1);
}

bool StartsWith(const std::string& text, const char* pszPrefix)
{
    // compare clips the range to the text's length, so a text shorter than the prefix is simply
    // unequal.
    return text.compare(0, strlen(pszPrefix), pszPrefix) == 0;
}

std::string LineError(int nLine, const std::string& what)
{
    char szLine[32];
    snprintf(szLine, sizeof(szLine), "Zeile %d: ", nLine);
    return szLine + what;
}

// The numbers of "153, 163"; FALSE when one is no number from 1 to 65535.
BOOL ParseIds(const std::string& text, std::vector<UINT>& ids)
{
    // Numbers are appended, so several id lines in one head add up. On FALSE those before the bad
    // part are already in ids; Parse clears them.
    size_t nPos = 0;
    // The <= gives a trailing comma its own round: for "12," nPos becomes 3, the size of the text,
    // the part is empty and the list is refused.
    while (nPos <= text.size()) {
        size_t nComma = text.find(',', nPos);
        std::string part = Trim(text.substr(nPos, nComma == std::string::npos ? std::string::npos : nComma - nPos));
        // The limit of five digits stands before strtoul, so the conversion cannot overflow.
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 5)
            return FALSE;
        unsigned long nId = strtoul(part.c_str(), NULL, 10);
        if (nId == 0 || nId > 65535)
            return FALSE;
        ids.push_back((UINT)nId);
        if (nComma == std::string::npos)
            break;
        nPos = nComma + 1;
    }
    return !ids.empty();
}

// The spans of a block's text; FALSE with the fault when a label or link is not closed or empty.
BOOL ParseSpans(const std::string& text, std::vector<CHelpTopic::Span>& spans, std::string& fault)
{
    std::string plain;
    // Plain text gathers in one string and is pushed just before a label or link and at the end.
    // This keeps the spans in reading order and avoids empty plain spans.
    auto flush = [&] {
        if (!plain.empty())
            spans.push_back({CHelpTopic::Span::plain, plain});
        plain.clear();
    };
    size_t nPos = 0;
    // The backslash case must come first, or the mark after it would open a label or link. A
    // backslash before anything else falls through to the last branch and stays in the text.
    while (nPos < text.size()) {
        // a backslash makes the mark after it plain text
        if (text[nPos] == '\\' && nPos + 1 < text.size() &&
            (text[nPos + 1] == '[' || text[nPos + 1] == ']' || text.compare(nPos + 1, 2, kLabelOpen) == 0 ||
             text.compare(nPos + 1, 2, kLabelClose) == 0)) {
            // Brackets are one byte and the label marks two, so "\[" moves nPos on by 2 and "\»"
            // by 3.
            size_t nMark = text[nPos + 1] == '[' || text[nPos + 1] == ']' ? 1 : 2;
            plain += text.substr(nPos + 1, nMark);
            nPos += 1 + nMark;
        } else if (text.compare(nPos, 2, kLabelOpen) == 0) {
            size_t nEnd = text.find(kLabelClose, nPos + 2);
            if (nEnd == std::string::npos) {
                fault = "\xC2\xBB ohne \xC2\xAB";
                return FALSE;
            }
            // The label keeps its blanks as written; Trim serves just the test for emptiness. A
            // second opening mark before the first closing one counts as nesting.
            std::string label = text.substr(nPos + 2, nEnd - nPos - 2);
            if (Trim(label).empty() || label.find(kLabelOpen) != std::string::npos) {
                fault = "leere oder verschachtelte Bezeichnung";
                return FALSE;
            }
            flush();
            spans.push_back({CHelpTopic::Span::label, label});
            nPos = nEnd + 2;
        } else if (text.compare(nPos, 2, kLabelClose) == 0) {
            fault = "\xC2\xAB ohne \xC2\xBB";
            return FALSE;
        } else if (text[nPos] == '[') {
            size_t nEnd = text.find(']', nPos + 1);
            if (nEnd == std::string::npos) {
                fault = "[ ohne ]";
                return FALSE;
            }
            // The target is stored trimmed, so blanks inside the brackets do not become part of
            // the title to look up.
            std::string target = Trim(text.substr(nPos + 1, nEnd - nPos - 1));
            if (target.empty() || target.find('[') != std::string::npos) {
                fault = "leerer oder verschachtelter Verweis";
                return FALSE;
            }
            flush();
            spans.push_back({CHelpTopic::Span::link, target});
            nPos = nEnd + 1;
        } else {
            // Copies one byte at a time; a character of several bytes is whole again after as many
            // rounds. A lone ] also ends here as plain text, unlike a lone «.
            plain += text[nPos++];
        }
    }
    flush();
    return TRUE;
}

// The code points of UTF-8 text; a byte that starts no valid sequence stands for itself (as in
// code page 1252), so a file saved in the wrong encoding still shows.
std::vector<unsigned long> CodePoints(const std::string& text)
{
    std::vector<unsigned long> points;
    const unsigned char* p = (const unsigned char*)text.data();
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = p[i];
        // The number of continuation bytes the lead byte announces. 0 covers ASCII, stray
        // continuation bytes and leads that valid UTF-8 does not use (C0, C1, F5 and up).
        int nMore = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
        bool bValid = nMore > 0;
        // Keeps the lead byte's payload bits; each further byte adds six. For "ü" (C3 BC) that is
        // 3, then 3 * 64 + 0x3C = 0xFC.
        unsigned long cp = nMore == 3 ? (c & 0x07) : nMore == 2 ? (c & 0x0F) : (c & 0x1F);
        for (int k = 1; bValid && k <= nMore; k++) {
            // The bound is tested before the byte is read, so a sequence cut off at the end of the
            // text counts as invalid.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                bValid = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (bValid) {
            points.push_back(cp);
            i += nMore + 1;
        } else {
            // Only this one byte is consumed, so decoding starts afresh at the very next one.
            points.push_back(c);
            i++;
        }
    }
    return points;
}

// Writes text into the RTF and counts the characters the control will hold.
class CRtfWriter {
public:
    std::string m_rtf;
    // Must grow by one for each character the control stores, and not for control words; the link
    // ranges in ToRtf are read from it.
    long m_nChars = 0;

    // Adds raw RTF without counting it. Words that text follows need a closing blank as delimiter,
    // which the reader swallows.
    void Control(const char* pszWord) { m_rtf += pszWord; }
    void Text(const std::string& text)
    {
        for (unsigned long cp : CodePoints(text)) {
            if (cp == '\\' || cp == '{' || cp == '}') {
                m_rtf += '\\';
                m_rtf += (char)cp;
                m_nChars++;
            } else if (cp == '\t') {
                m_rtf += "\\tab ";
                m_nChars++;
            } else if (cp >= 0x20 && cp < 0x80) {
                m_rtf += (char)cp;
                m_nChars++;
            } else if (cp < 0x20) {
                continue; // no control characters in the text
            } else if (cp < 0x10000) {
                Unicode(cp);
            } else {
                // two UTF-16 halves, two characters of the control
                cp -= 0x10000;
                // U+1F600 less 0x10000 is 0xF600, which gives the halves 0xD83D and 0xDE00.
                Unicode(0xD800 + (cp >> 10));
                Unicode(0xDC00 + (cp & 0x3FF));
            }
        }
    }
    void EndParagraph()
    {
        m_rtf += "\\par\n";
        m_nChars++;
    }

private:
    void Unicode(unsigned long cp)
    {
        char sz[24];
        snprintf(sz, sizeof(sz), "\\u%d?", (int)(short)(unsigned short)cp);
        m_rtf += sz;
        m_nChars++;
    }
};

} // namespace

BOOL CHelpTopic::Parse(const std::string& source, std::string* pError)
{
    m_title.clear();
    m_ids.clear();
    m_blocks.clear();
    // With the byte order mark left in, the first line would not start with "Titel:" and would be
    // refused.
    std::string text = StartsWith(source, "\xEF\xBB\xBF") ? source.substr(3) : source;
    std::vector<std::string> lines;
    size_t nPos = 0;
    while (nPos <= text.size()) {
        size_t nEnd = text.find('\n', nPos);
        std::string line = text.substr(nPos, nEnd == std::string::npos ? std::string::npos : nEnd - nPos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (nEnd == std::string::npos)
            break;
        nPos = nEnd + 1;
    }
    // Clears what was read so far, so that a refused page leaves no half-filled topic behind.
    auto fail = [&](int nLine, const std::string& what) {
        if (pError != NULL)
            *pError = LineError(nLine, what);
        m_title.clear();
        m_ids.clear();
        m_blocks.clear();
        return FALSE;
    };

    // the head, up to the first blank line
    size_t nLine = 0;
    for (; nLine < lines.size() && !Trim(lines[nLine]).empty(); nLine++) {
        const std::string& line = lines[nLine];
        // Once a title is set, a second title line falls through to the unknown-line fault.
        if (StartsWith(line, kTitleHead) && m_title.empty()) {
            m_title = Trim(line.substr(strlen(kTitleHead)));
        } else if (StartsWith(line, kIdHead) || StartsWith(line, kIdsHead)) {
            std::string numbers = line.substr(line.find(':') + 1);
            if (!ParseIds(numbers, m_ids))
                return fail((int)nLine + 1, "Kennungen sind Zahlen von 1 bis 65535, durch Kommas getrennt");
        } else {
            return fail((int)nLine + 1, "unbekannte Kopfzeile (erwartet: \"Titel:\" oder \"Kennung:\")");
        }
    }
    if (m_title.empty())
        return fail(1, "die Seite hat keinen Titel (\"Titel: ...\")");

    // the blocks
    struct Pending {
        Block::Kind kind;
        std::string text;
        int nLine;
    };
    std::vector<Pending> pending;
    // True while a following line may continue the last block. A heading leaves it false, so text
    // directly below a heading starts a paragraph.
    bool bOpen = false;
    for (; nLine < lines.size(); nLine++) {
        const std::string& line = lines[nLine];
        std::string trimmed = Trim(line);
        if (trimmed.empty()) {
            bOpen = false;
        } else if (StartsWith(line, "== ")) {
            // The markers are looked for in the untrimmed line: an indented "- x" continues an
            // open block instead of starting an item.
            pending.push_back({Block::heading, Trim(line.substr(3)), (int)nLine + 1});
            bOpen = false;
        } else if (StartsWith(line, "- ")) {
            pending.push_back({Block::item, Trim(line.substr(2)), (int)nLine + 1});
            bOpen = true;
        } else if (bOpen) {
            // bOpen is set only after a push, so back() exists here.
            pending.back().text += " " + trimmed;
        } else {
            pending.push_back({Block::paragraph, trimmed, (int)nLine + 1});
            bOpen = true;
        }
    }
    for (const Pending& p : pending) {
        Block block{p.kind, {}};
        std::string fault;
        if (!ParseSpans(p.text, block.spans, fault))
            return fail(p.nLine, fault);
        m_blocks.push_back(block);
    }
    return TRUE;
}

std::vector<std::string> CHelpTopic::GetLabels() const
{
    // Repeated labels are kept, each as often as the page quotes it.
    std::vector<std::string> labels;
    for (const Block& block : m_blocks) {
        for (const Span& span : block.spans) {
            if (span.kind == Span::label)
                labels.push_back(span.text);
        }
    }
    return labels;
}

std::vector<std::string> CHelpTopic::GetLinks() const
{
    std::vector<std::string> links;
    for (const Block& block : m_blocks) {
        for (const Span& span : block.spans) {
            if (span.kind == Span::link)
                links.push_back(span.text);
        }
    }
    return links;
}

BOOL CHelpTopic::HasId(UINT nId) const
{
    for (UINT n : m_ids) {
        if (n == nId)
            return TRUE;
    }
    return FALSE;
}

std::string CHelpTopic::ToRtf(std::vector<LinkRange>* pLinks) const
{
    CRtfWriter out;
    if (pLinks != NULL)
        pLinks->clear();
    // The colour table's empty first entry is the default colour \cf0; \cf1 is for links, \cf2 for
    // the title, headings and labels.
    out.Control("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 Tahoma;}}"
                "{\\colortbl ;\\red0\\green0\\blue170;\\red0\\green51\\blue102;}\\viewkind4\n");
    out.Control("\\pard\\sb60\\sa200\\cf2\\b\\fs30 ");
    out.Text(m_title);
    // \pard resets paragraph settings but not colour, bold or size, so these are set back here
    // before the next block.
    out.Control("\\cf0\\b0\\fs20");
    out.EndParagraph();
    for (const Block& block : m_blocks) {
        switch (block.kind) {
        case Block::heading:
            out.Control("\\pard\\sb200\\sa80\\cf2\\b\\fs22 ");
            break;
        case Block::item:
            // A hanging indent: the bullet stands at 440 - 220 = 220 twips, the text and its
            // wrapped lines at 440.
            out.Control("\\pard\\fi-220\\li440\\tx440\\sa60\\fs20 ");
            out.Text("\xE2\x80\xA2\t"); // the bullet, then the item's text at its tab
            break;
        case Block::paragraph:
            out.Control("\\pard\\sa120\\fs20 ");
            break;
        }
        for (const Span& span : block.spans) {
            if (span.kind == Span::label) {
                // bold and in the headings' colour (where bold is not drawn, the colour still
                // tells a label from the text)
                out.Control("{\\cf2\\b ");
                out.Text(span.text);
                out.Control("}");
            } else if (span.kind == Span::link) {
                // With title "T" and the paragraph "Ein [X]", the title and its paragraph end
                // count 2 and "Ein " 4, so the link's range is 6 to 7.
                long nStart = out.m_nChars;
                out.Control("{\\cf1\\ul ");
                out.Text(span.text);
                // Closing the group brings back the colour and underlining from before the link.
                out.Control("}");
                if (pLinks != NULL)
                    pLinks->push_back({nStart, out.m_nChars, span.text});
            } else {
                out.Text(span.text);
            }
        }
        if (block.kind == Block::heading)
            out.Control("\\cf0\\b0\\fs20");
        out.EndParagraph();
    }
    out.Control("}");
    return out.m_rtf;
}
