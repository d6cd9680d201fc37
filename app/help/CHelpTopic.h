// One page of the program's help, read from its text file as a person writes it (UTF-8, kept in
// app/help/topics/ and built into the program as a resource).
//
// The text of a page:
//
//   Titel: Termin                  the page's title (first line; shown in the caption and the list)
//   Kennung: 153, 163              help ids that open the page (none: reached by the list only)
//                                  (a blank line ends the head)
//   A paragraph runs over lines    lines are joined; a blank line ends the paragraph
//   until a blank line.
//   == Heading                     a heading
//   - An item of a list            an item; following lines that start with blanks continue it
//
// Inside a paragraph, heading or item: »Label« is a text of the program's windows as it shows
// on the screen (written in bold; a test finds each in the program's resources), and [Title] is
// a link to the page of that title. A backslash before [, ], » or « makes it plain text.
//
// ToRtf writes the page as RTF for a rich edit control and answers where its links lie (in the
// control's characters: a paragraph ends in one character, as the control counts).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CHelpTopic {
public:
    struct Span {
        enum Kind { plain, label, link };
        Kind kind;
        std::string text; // UTF-8; a link's text is the title of the page it leads to
    };
    struct Block {
        enum Kind { paragraph, heading, item };
        Kind kind;
        std::vector<Span> spans;
    };
    // A link in the written RTF: characters [nStart, nEnd) of the control lead to the page titled
    // target.
    struct LinkRange {
        long nStart;
        long nEnd;
        std::string target;
    };

    // Reads the page's text; FALSE with a German description of the first fault (line number
    // included) when the text is no page: no title, an unknown head line, a help id that is no
    // number from 1 to 65535, an unclosed » or [, an empty label or link.
    BOOL Parse(const std::string& text, std::string* pError = NULL);

    // Every label and every link target of the page, in the order they come (UTF-8).
    std::vector<std::string> GetLabels() const;
    std::vector<std::string> GetLinks() const;
    BOOL HasId(UINT nId) const;

    // The page as RTF (ASCII: other characters as \u escapes), its title as the first line.
    std::string ToRtf(std::vector<LinkRange>* pLinks = NULL) const;

    std::string m_title;
    std::vector<UINT> m_ids;
    std::vector<Block> m_blocks;
};
