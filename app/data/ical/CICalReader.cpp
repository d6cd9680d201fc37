/*
 * Turns iCalendar text into a tree of components. Parse first has Unfold build the logical lines,
 * each with the number of its first physical line, then hands them one by one to ParseLine, which
 * splits a line into name, parameters and raw value. BEGIN and END lines drive a stack of open
 * components, and other properties go to the innermost one. Nothing is kept between calls: results
 * go below the caller's root, and after a good first line damage is only recorded with MarkBroken
 * while reading goes on.
 */
#include "CICalReader.h"

#include <algorithm>
#include <vector>

#include "ICalText.h"

namespace {

bool IsNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// The components a calendar holds directly; none of them holds another one.
bool IsTopLevel(const std::string& strName)
{
    return strName == "VEVENT" || strName == "VTODO" || strName == "VJOURNAL" || strName == "VFREEBUSY" ||
           strName == "VTIMEZONE";
}

// The logical lines of the file with the number of their first physical line.
void Unfold(const std::string& strData, std::vector<std::pair<std::string, int>>& lines)
{
    size_t nPos = 0;
    // The casts matter where char is signed: there the byte 0xEF reads as -17 and would never
    // equal the constant.
    if (strData.size() >= 3 && (unsigned char)strData[0] == 0xEF && (unsigned char)strData[1] == 0xBB &&
        (unsigned char)strData[2] == 0xBF)
        nPos = 3;
    int nLine = 0;
    while (nPos < strData.size()) {
        // A line ends in CR LF, LF or a CR alone (files of older Macintosh programs).
        const size_t nStop = std::min(strData.find_first_of("\r\n", nPos), strData.size());
        size_t nNext = nStop + 1;
        if (nStop + 1 < strData.size() && strData[nStop] == '\r' && strData[nStop + 1] == '\n')
            ++nNext;
        // Empty lines are counted though not stored, so the numbers match what an editor shows.
        ++nLine;
        const char first = nStop > nPos ? strData[nPos] : '\0';
        // A leading blank or tab continues the line before: "SUMMARY:Mee" and " ting" become
        // "SUMMARY:Meeting" under the first line's number. With nothing to continue, the line is
        // stored as it is and fails in ParseLine for lack of a name.
        if ((first == ' ' || first == '\t') && !lines.empty())
            lines.back().first.append(strData, nPos + 1, nStop - nPos - 1);
        else if (nStop > nPos)
            lines.emplace_back(strData.substr(nPos, nStop - nPos), nLine);
        nPos = nNext;
    }
}

} // namespace

bool CICalReader::ParseLine(const std::string& strLine, CICalProperty& property)
{
    size_t i = 0;
    while (i < strLine.size() && IsNameChar(strLine[i]))
        ++i;
    // Either no name or nothing after it; past this test strLine[i] can be read without a bounds
    // check.
    if (i == 0 || i == strLine.size())
        return false;
    property.strName = ical::Upper(strLine.substr(0, i));
    property.params.clear();
    while (strLine[i] == ';') {
        const size_t nName = ++i;
        while (i < strLine.size() && IsNameChar(strLine[i]))
            ++i;
        if (i == nName || i >= strLine.size() || strLine[i] != '=')
            return false;
        std::string strName = ical::Upper(strLine.substr(nName, i - nName));
        std::string strValue;
        // One or more values separated by commas, each quoted or not; kept joined by commas.
        do {
            // Steps over the '=' in the first round and over the comma in later ones. A="x:y",z
            // gives the value x:y,z, since a colon in quotes does not end the parameter.
            ++i;
            if (i < strLine.size() && strLine[i] == '"') {
                const size_t nClose = strLine.find('"', i + 1);
                if (nClose == std::string::npos)
                    return false;
                strValue.append(strLine, i + 1, nClose - i - 1);
                i = nClose + 1;
            } else {
                const size_t nStart = i;
                while (i < strLine.size() && strLine[i] != ';' && strLine[i] != ':' && strLine[i] != ',' &&
                       strLine[i] != '"')
                    ++i;
                if (i < strLine.size() && strLine[i] == '"')
                    return false;
                strValue.append(strLine, nStart, i - nStart);
            }
            if (i < strLine.size() && strLine[i] == ',')
                strValue += ',';
        } while (i < strLine.size() && strLine[i] == ',');
        // Keeps i inside the line for the loop condition and for the colon test after the loop.
        if (i >= strLine.size())
            return false;
        property.params.emplace_back(std::move(strName), std::move(strValue));
    }
    if (strLine[i] != ':')
        return false;
    property.strValue = strLine.substr(i + 1);
    return true;
}

bool CICalReader::Parse(const std::string& strData, CICalComponent& root)
{
    std::vector<std::pair<std::string, int>> lines;
    Unfold(strData, lines);
    // The open components from the outermost to the innermost. The children are held by
    // unique_ptr, so these raw pointers stay valid when a children vector grows.
    std::vector<CICalComponent*> open;
    bool bFirst = true;
    for (const auto& line : lines) {
        CICalProperty property;
        const bool bRead = ParseLine(line.first, property);
        if (bFirst) {
            if (!bRead || property.strName != "BEGIN" || ical::Upper(property.strValue) != "VCALENDAR")
                return false;
            bFirst = false;
        }
        property.nLine = line.second;
        if (!bRead) {
            if (!open.empty())
                open.back()->MarkBroken(line.second);
            continue;
        }
        if (property.strName == "BEGIN") {
            std::string strName = ical::Upper(property.strValue);
            // A calendar's component that begins inside another one: that one lacks its END.
            while (IsTopLevel(strName) && !open.empty() && IsTopLevel(open.back()->GetName())) {
                open.back()->MarkBroken(line.second);
                open.pop_back();
            }
            CICalComponent* pParent = open.empty() ? &root : open.back();
            pParent->m_children.push_back(std::make_unique<CICalComponent>(strName, line.second));
            open.push_back(pParent->m_children.back().get());
            continue;
        }
        if (property.strName == "END") {
            const std::string strName = ical::Upper(property.strValue);
            // Searched from the innermost outwards; open.size() stands for no match. With
            // VCALENDAR, VEVENT and VALARM open, END:VEVENT gives 1, so VALARM is marked broken
            // and dropped before VEVENT itself is closed.
            size_t nMatch = open.size();
            for (size_t k = open.size(); k-- > 0;)
                if (open[k]->GetName() == strName) {
                    nMatch = k;
                    break;
                }
            if (nMatch == open.size()) {
                if (!open.empty())
                    open.back()->MarkBroken(line.second);
                continue;
            }
            // Components left open inside the one that ends are broken: their END is missing.
            while (open.size() > nMatch + 1) {
                open.back()->MarkBroken(line.second);
                open.pop_back();
            }
            open.pop_back();
            continue;
        }
        // Properties outside any component, such as those after END:VCALENDAR, are dropped.
        if (open.empty())
            continue;
        open.back()->m_properties.push_back(std::move(property));
    }
    // Components without their END at the end of the file.
    for (CICalComponent* pOpen : open)
        if (pOpen->GetName() != "VCALENDAR")
            pOpen->MarkBroken(lines.empty() ? 0 : lines.back().second);
    // bFirst is still true when there was no line at all, so empty data is refused too.
    return !bFirst;
}
