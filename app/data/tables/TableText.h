// The text of the tables: the OEM code page 850, with the euro sign where code page 858 keeps it.
//
// The program's text is ANSI (code page 1252); the tables hold OEM text (code page 850), converted
// with CharToOem on the way in and OemToChar on the way out. Code page 850 has no euro sign, which
// CharToOem turns into '?'. The tables keep it as the byte 0xD5, where code page 858 (code page
// 850 with the euro sign, its one difference) has it. In code page 850 that byte is the dotless
// small i, a letter of no ANSI text: no character of code page 1252 converts to it, so no text
// stored before held it, and a stored 0xD5 reads back as the euro sign.
//
//   what reads the table                         sees for the stored 0xD5
//   OX (this conversion)                         the euro sign
//   a reader with code page 858 ("cp858")        the euro sign
//   a reader with code page 850 ("cp850")        the dotless i
//   an OX without this conversion (OemToChar)    "i", which it writes back when it saves the row
//
// The other characters of code page 1252 that code page 850 lacks keep CharToOem's nearest
// characters (the typographic quotes become '"' and '\'', the dashes '-', ...).
#pragma once

#include <afx.h>

// The ANSI euro sign and its byte in the tables.
const unsigned char kAnsiEuro = 0x80;
const unsigned char kTableEuro = 0xD5;

// The ANSI text of nLength bytes turned into the tables' text in place.
void AnsiToTableText(char* pText, int nLength);
// The tables' text of nLength bytes turned into ANSI text in place.
void TableToAnsiText(char* pText, int nLength);

CString ToTableText(const CString& strAnsi);
CString FromTableText(const CString& strTable);
// In place on a CString.
void MakeTableText(CString& strAnsi);
void MakeAnsiText(CString& strTable);

// Whether the ANSI character reads back from the tables as itself.
BOOL TableHoldsAnsiChar(unsigned char ch);
