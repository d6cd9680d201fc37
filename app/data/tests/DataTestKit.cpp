/*
 * Works on table files from two sides: tables are defined through the engine's db_define calls,
 * while stored bytes are picked straight from the raw file, so a test sees what is on disk and not
 * what the engine returns. The raw readers share Locate, which turns a record number and field
 * name into a byte range by walking the header. The file is read anew for each call, so nothing is
 * cached between calls.
 */
#include "DataTestKit.h"

#include <cstring>

#include "CDbAreaLock.h"
#include "vlDB07.h"

namespace datatest {

namespace {

const int kDefinitionArea = 250;
const char kRepairHint[] = "Achtung, die Datenbank ist in einem instabilen Zustand! Versuchen Sie "
                           "Datei>Reparatur>Reindex, beenden das Programm und starten es erneut!";

// Little-endian; the casts keep bytes from 0x80 up from being sign-extended. Bytes 0x61 0x01 give
// 0x161 = 353. The caller checks the size.
unsigned Word(const std::string& bytes, size_t offset)
{
    return (unsigned char)bytes[offset] | ((unsigned char)bytes[offset + 1] << 8);
}

// The offset of a record and of a field in it, from the file's header; false when absent.
bool Locate(const std::string& image, unsigned recno, const std::string& field, size_t& offset, size_t& length)
{
    if (image.size() < 32 || recno == 0)
        return false;
    const size_t headerLength = Word(image, 8), recordLength = Word(image, 10);
    // With a header of 97 bytes and records of 16, record 3 starts at 97 + 2 * 16 = 129.
    offset = headerLength + (recno - 1) * recordLength;
    // A record cut off at the end counts as absent. The check also proves that the whole header is
    // in the image, which the descriptor loop below relies on.
    if (offset + recordLength > image.size())
        return false;
    // An empty name stands for the deleted flag, the first byte of the record.
    if (field.empty()) {
        length = 1;
        return true;
    }
    // Fields start behind the flag byte. Descriptors give no offsets here, so the lengths of the
    // preceding fields are summed up.
    size_t fieldOffset = 1;
    for (size_t d = 32; d + 32 <= headerLength && image[d] != 0x0D; d += 32) {
        const std::string name(image.c_str() + d, strnlen(image.c_str() + d, 11));
        const size_t fieldLength = (unsigned char)image[d + 16];
        if (name == field) {
            offset += fieldOffset;
            length = fieldLength;
            return true;
        }
        fieldOffset += fieldLength;
    }
    return false;
}

} // namespace

bool CreateTable(const std::string& path, const std::vector<FieldDef>& fields)
{
    CDbAreaLock lock(kDefinitionArea);
    if (!db_define_begin(path.c_str(), 0, nullptr, kTableOptions, (unsigned)fields.size()))
        return false;
    for (const FieldDef& f : fields)
        if (!db_define_field(f.name, f.type, (unsigned)f.length, (unsigned)f.decimals))
            return false;
    // The result is kept first, so that the area is closed even when the definition fails.
    bool defined = db_define_end() != FALSE;
    db_close(3);
    return defined;
}

std::string StoredField(const std::string& path, unsigned recno, const std::string& field)
{
    const std::string image = oxtest::ReadFileText(path);
    size_t offset = 0, length = 0;
    if (field.empty() || !Locate(image, recno, field, offset, length))
        return std::string();
    return image.substr(offset, length);
}

char StoredDeletedFlag(const std::string& path, unsigned recno)
{
    const std::string image = oxtest::ReadFileText(path);
    size_t offset = 0, length = 0;
    return Locate(image, recno, std::string(), offset, length) ? image[offset] : 0;
}

std::string StoredWriteTicket(const std::string& path)
{
    const std::string image = oxtest::ReadFileText(path);
    return image.size() >= 14 ? image.substr(12, 2) : std::string();
}

bool PutBackWriteTicket(const std::string& path, const std::string& ticket)
{
    std::string image = oxtest::ReadFileText(path);
    // Only a two-byte ticket fits without shifting the rest of the file; the empty string
    // StoredWriteTicket gives for a short file is refused.
    if (image.size() < 14 || ticket.size() != 2)
        return false;
    image.replace(12, 2, ticket);
    return oxtest::WriteFileText(path, image);
}

std::vector<oxtest::CtlLog::Record> EngineErrorBoxes(const char* kind, const char* table, unsigned code,
                                                     const char* text)
{
    // The doubled backslash puts a backslash and an n into the expected text, not a line break.
    return {{"MessageBox", std::string("FEHLER BEI: ") + kind + " (" + table + ")",
             "Fehlercode: " + std::to_string(code) + "\\n(" + text + ")", "0x30", "1"},
            {"MessageBox", text, kRepairHint, "0x10", "1"}};
}

DataTest::DataTest()
    : m_dir(std::make_unique<oxtest::TempDir>("data")), m_session(std::make_unique<CDbSession>())
{
}

DataTest::~DataTest()
{
    // Reverse of the order of construction: Windows would not delete a file in the folder while a
    // table still has it open.
    m_session.reset();
    m_dir.reset();
}

void DataTest::SetUp()
{
    ASSERT_EQ(1252u, GetACP()) << "the tests need the ANSI code page 1252";
    ASSERT_EQ(850u, GetOEMCP()) << "the tests need the OEM code page 850";
}

} // namespace datatest
