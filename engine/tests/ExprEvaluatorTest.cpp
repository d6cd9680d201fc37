// The expression evaluator: values with their widths and decimals, operators, comparisons (with
// the exact setting and empty dates), the 40 functions, key-shape mode and key texts, including
// the two key expressions of the schedule table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Conversions.h"
#include "CtlLog.h"
#include "EngineHooks.h"
#include "ExprTestKit.h"
#include "Job.h"
#include "TestKit.h"

using namespace exprtest;
using tabletest::FieldDef;

namespace {

// The value text holds the type letter, width.decimals and the value, as in "N 13.2 2.75". The
// width is the one worked out for the expression and not the length of the value: trim(NAME) gives
// "C 10.0 'ABC'". The pointers are not owned, so the texts must live until the check is done.
struct EvalCase {
    const char* text;
    const char* value;   // ValueText of the result, "<NULL>" when the evaluation fails
    unsigned error;      // the error raised (0: none)
};

class ExprEvaluator : public ExprTest {
protected:
    // The error is read after Evaluate, which is the call that sets it. Both checks are EXPECTs,
    // so one wrong row does not keep the rest of a list from running.
    void Check(const EvalCase& c)
    {
        EXPECT_EQ(c.value, Evaluate(c.text)) << c.text;
        EXPECT_EQ(c.error, g_Job->currentError) << c.text;
    }
    void CheckAll(std::initializer_list<EvalCase> cases)
    {
        for (const auto& c : cases)
            Check(c);
    }
};

// The day number of a date, for expected values.
std::string DayOf(int y, int m, int d)
{
    // Day numbers are built from the same calendar helpers and offset the engine has. Ten
    // significant digits print such a whole number without an exponent.
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", (double)(_days_before_year(y) + _day_of_year(y, m, d) + DB_DAY_OFFSET));
    return text;
}

} // namespace

TEST_F(ExprEvaluator, ArithmeticWidthsAndDecimals)
{
    // For + and - the larger number of decimals counts, for * the decimals are added: 1.5 * 1.25
    // has 1 + 2 = 3, and 10 + 1 + 3 gives width 14. Dividing two whole numbers still gives 2
    // decimals. Division by zero raises no error but gives the largest double, with the sign of
    // the dividend. Joined strings add their widths, quotes of constants included, so 'ab' + 'cd'
    // is 8 wide. Between logical values + works as OR.
    CheckAll({
        {"1 + 2", "N 10.0 3", 0},
        {"1.25 + 1.5", "N 13.2 2.75", 0},
        {"2 * 1.5", "N 12.1 3", 0},
        {"1.5 * 1.25", "N 14.3 1.875", 0},
        {"10 - 2.5", "N 12.1 7.5", 0},
        {"7 / 2", "N 13.2 3.5", 0},
        {"1/0", "N 13.2 1.797693e+308", 0},
        {"-1/0", "N 13.2 -1.797693e+308", 0},
        {"0/0", "N 13.2 1.797693e+308", 0},
        {"-(2.5)", "N 12.1 -2.5", 0},
        {"'ab' + 'cd'", "C 8.0 'abcd'", 0},
        {"NAME + 'x'", "C 13.0 'ABC       x'", 0},
        {"'B' $ 'ABC'", "L 3.0 T", 0},
        {"'' $ 'ABC'", "L 2.0 T", 0},
        {"'D' $ 'ABC'", "L 3.0 F", 0},
        {"A + B", "L 1.0 T", 0},
        {"AGE", "N 3.0 42", 0},
        {"PRICE", "N 8.2 12.5", 0},
        {"AGE * PRICE", "N 13.2 525", 0},
    });
}

TEST_F(ExprEvaluator, DateArithmeticGivesNumbers)
{
    // A sum with a date compiles as a date but evaluates to a plain day number, which is why dtos
    // still accepts BORN + 15 and turns it back into June 1. The texts built with c_str() live
    // until the end of the whole CheckAll statement, long enough for the rows that point to them.
    CheckAll({
        {"BORN", ("D 8.0 20240517"), 0},
        {"BORN + 1", ("N 8.0 " + DayOf(2024, 5, 18)).c_str(), 0},
        {"BORN - 17", ("N 8.0 " + DayOf(2024, 4, 30)).c_str(), 0},
        {"BORN - BORN", "N 8.0 0", 0},
        {"dtos(BORN + 15)", "C 8.0 '20240601'", 0},
        {"BORN + 1 > BORN", "L 8.0 T", 0},
    });
}

TEST_F(ExprEvaluator, ComparisonsOfNumbersUseAToleranceOnlyForEquality)
{
    // In doubles 0.1 + 0.2 is slightly more than 0.3. Equality and its opposite overlook that, but
    // >= compares exactly, so 0.3 >= 0.1 + 0.2 is false although = holds. The tolerance accepts a
    // difference of 0.0000001 and rejects 0.000001.
    CheckAll({
        {"0.1 + 0.2 = 0.3", "L 12.1 T", 0},
        {"0.3 >= 0.1 + 0.2", "L 12.1 F", 0},
        {"0.1 + 0.2 # 0.3", "L 12.1 F", 0},
        {"1 = 1.0000001", "L 10.0 T", 0},
        {"1 = 1.000001", "L 10.0 F", 0},
        {"AGE >= 42 .AND. AGE <= 42", "L 3.0 T", 0},
        {"A = .T.", "L 1.0 T", 0},
        {"A > B", "L 1.0 T", 0},
        {"A .XOR. C", "L 1.0 F", 0},
        {"A .XOR. B", "L 1.0 T", 0},
        {"NOT A", "L 1.0 F", 0},
        {".NOT. B .OR. .F.", "L 1.0 T", 0},
    });
}

TEST_F(ExprEvaluator, StringComparisonsFollowTheExactSetting)
{
    // With exact off, strings are compared only as far as the shorter one reaches, whichever side
    // it is on. An empty string therefore equals everything, and 'ABC' is not greater than 'AB'.
    // With exact on the full length counts, including the blanks that fill up NAME.
    struct Row {
        long recno;
        int exact;
        const char* text;
        const char* value;
    };
    const Row rows[] = {
        {1, 0, "NAME = 'AB'", "L 10.0 T"},   // "ABC" begins with "AB"
        {2, 0, "trim(NAME) = 'AB'", "L 10.0 T"},   // "A" is the beginning of "AB"
        {1, 1, "NAME = 'AB'", "L 10.0 F"},
        {2, 1, "trim(NAME) = 'AB'", "L 10.0 F"},
        {2, 0, "trim(NAME) = ''", "L 10.0 T"},
        {1, 1, "NAME = 'ABC       '", "L 10.0 T"},
        {1, 1, "NAME > 'AB'", "L 10.0 T"},
        {1, 0, "NAME > 'AB'", "L 10.0 F"},
        {1, 0, "NAME <> 'AX'", "L 10.0 T"},
    };
    for (const Row& r : rows) {
        // Record and setting both persist from one evaluation to the next, so each row sets them
        // anew before it is evaluated.
        db_goto(r.recno);
        db_set_exact(r.exact);
        EXPECT_EQ(r.value, Evaluate(r.text)) << r.text << " (record " << r.recno << ", exact " << r.exact << ")";
    }
}

TEST_F(ExprEvaluator, AnEmptyDateComesBeforeEveryDate)
{
    // Record 2 has a blank BORN. As a date it compares lower than any other, but dtoord turns it
    // into '99999999', so that in a key text it sorts behind the real dates.
    db_goto(2);
    CheckAll({
        {"BORN", "D 8.0         ", 0},
        {"BORN < ctod('01/01/0100')", "L 8.0 T", 0},
        {"BORN = BORN", "L 8.0 T", 0},
        {"dtoord(BORN)", "C 8.0 '99999999'", 0},
        {"dtos(BORN)", "C 8.0 '        '", 0},
        {"year(BORN)", "N 17.2 0", 0},
    });
    db_goto(1);
    Check({"dtoord(BORN)", "C 8.0 '20240517'", 0});
}

TEST_F(ExprEvaluator, TextFunctions)
{
    // Width and value go separate ways here. left with a length of 0 or less returns the whole
    // text, yet the width repeats the argument, even -3. substr without a length takes the width
    // of the text less the start: 'ABCDEF' counts 8 with its quotes, so a start of 2 leaves 6. A
    // negative start counts from the end, and 0 gives an empty text. chr wraps at 256, so 321 is
    // 65 again. Literals such as "\x84" "e" are split because e is a hex digit.
    CheckAll({
        {"upper(NAM)", "C 3.0 'AB '", 0},
        {"lower(NAME)", "C 10.0 'abc       '", 0},
        {"upper('stra\x84" "e')", "C 8.0 'STRA\x8E" "E'", 0},
        {"lower('\x8E\x99\x9A')", "C 5.0 '\x84\x94\x81'", 0},
        {"trim(NAME)", "C 10.0 'ABC'", 0},
        {"rtrim(NAME) + '|'", "C 13.0 'ABC|'", 0},
        {"ltrim('  a ')", "C 6.0 'a '", 0},
        {"alltrim('  a ')", "C 6.0 'a'", 0},
        {"left(NAME, 2)", "C 2.0 'AB'", 0},
        {"left(NAME, 0)", "C 0.0 'ABC       '", 0},
        {"left(NAME, -3)", "C -3.0 'ABC       '", 0},
        {"right(trim(NAME), 2)", "C 2.0 'BC'", 0},
        {"right('AB', 5)", "C 5.0 'AB'", 0},
        {"substr('ABCDEF', 2, 3)", "C 3.0 'BCD'", 0},
        {"substr('ABCDEF', 2)", "C 6.0 'BCDEF'", 0},
        {"substr('ABCDEF', -2)", "C 2.0 'EF'", 0},
        {"substr('ABCDEF', 0)", "C 8.0 ''", 0},
        {"substr('ABCDEF', 7)", "C 1.0 ''", 0},
        {"stuff('ABCDEF', 3, 2, 'xyz')", "C 11.0 'ABxyzEF'", 0},
        {"stuff('ABCDEF', 7, 0, 'xyz')", "C 13.0 'ABCDEFxyz'", 0},
        {"at('C', NAME)", "N 3.0 3", 0},
        {"at('', NAME)", "N 2.0 1", 0},
        {"at('Z', NAME)", "N 3.0 0", 0},
        {"asc('A')", "N 3.0 65", 0},
        {"asc('')", "N 2.0 0", 0},
        {"chr(65)", "C 1.0 'A'", 0},
        {"chr(321)", "C 1.0 'A'", 0},
        {"len(NAME)", "N 6.0 10", 0},
        {"len(trim(NAME))", "N 6.0 3", 0},
        {"space(3)", "C 3.0 '   '", 0},
        {"space(-2)", "C -2.0 ''", 0},
        {"deprim('AB')", "C 4.0 '\"\"'", 0},
        {"reduce('A1B2C3', '123')", "C 8.0 '123     '", 0},
        {"phonetic('Meier')", "C 7.0 'MAYR   '", 0},
        {"wcompare('ABCDEF', 'A*D')", "N 8.0 1", 0},
        {"wcompare('ABC', 'X*')", "N 5.0 0", 0},
        {"iif(.T., 'yes', 'no')", "C 5.0 'yes'", 0},
        {"iif(.F., 'yes', 'no')", "C 4.0 'no'", 0},
        {"iif(A, AGE, PRICE)", "N 3.0 42", 0},
        {"iif(B, AGE, PRICE)", "N 8.2 12.5", 0},
    });
}

// SUBSTR of an UPPER or LOWER (the filters' clauses on the index key) gives what the case change
// of the part gives, value and width, for every kind of start and length, umlauts included.
TEST_F(ExprEvaluator, PartOfACaseChangeIsTheCaseChangeOfThePart)
{
    // The starts lie inside, at 0, behind the end and before the beginning, and the lengths
    // include 0 and more than is there. With two functions and three texts this makes 54 pairs.
    const char* const parts[] = {", 2, 3", ", 1, 20", ", 2", ", -2", ", 0", ", 7", ", 7, 2", ", 3, 0", ", -9, 4"};
    for (const char* function : {"upper", "lower"})
        for (const char* text : {"'stra\x84" "e Mei'", "NAME", "NAM + 'x\x8E'"})
            for (const char* part : parts) {
                // Each part begins with its comma, so ", 2, 3" turns into substr(upper(NAME), 2,
                // 3) here and into upper(substr(NAME, 2, 3)) below.
                const std::string outer = std::string("substr(") + function + "(" + text + ")" + part + ")";
                const std::string inner = std::string(function) + "(substr(" + text + part + "))";
                EXPECT_EQ(Evaluate(inner), Evaluate(outer)) << outer;
                // Two expressions that both fail to compile would also be equal, so this makes
                // sure that a value was compared.
                EXPECT_NE("<compile failed>", Evaluate(outer)) << outer;
            }
    // Fixed results as well, since the pairs above would also agree if both sides were wrong in
    // the same way.
    CheckAll({
        {"substr(upper(NAME), 2, 3)", "C 3.0 'BC '", 0},
        {"substr(lower('ABCDEF'), -2)", "C 2.0 'ef'", 0},
    });
}

TEST_F(ExprEvaluator, SoundsLike)
{
    // The operator is not symmetrical: the left side may sound longer than the right, but not
    // shorter, so 'Meierhof' matches 'Meier' and not the other way round. An empty right side
    // matches only an empty left side.
    CheckAll({
        {"'Mayer' ~= 'Meier'", "L 7.0 T", 0},
        {"'Meierhof' ~= 'Meier'", "L 10.0 T", 0},
        {"'Meier' ~= 'Meierhof'", "L 7.0 F", 0},
        {"'Meier' ~= 'Schulz'", "L 7.0 F", 0},
        {"'' ~= ''", "L 2.0 T", 0},
        {"'Meier' ~= ''", "L 7.0 F", 0},
        {"'' ~= 'Meier'", "L 2.0 F", 0},
        {"pcompare('Meyer', 'Maier')", "N 7.0 1", 0},
        {"pcompare('Meyer', 'Huber')", "N 7.0 0", 0},
    });
}

TEST_F(ExprEvaluator, NumberAndDateFunctions)
{
    // The length of str is a minimum: 123456 in 3 places is written in full, and a negative length
    // pads on the right. A negative zero keeps its sign, also when it comes from rounding -0.4.
    // int goes through 32 bits, so 1e10 ends at the lowest such number. round, cdow and dow do
    // compile and fail only when evaluated. A failed ctod makes the function and the comparison
    // around it fail too, and its error is the one that remains.
    CheckAll({
        {"str(5)", "C 10.0 '         5'", 0},
        {"str(3.14159, 8, 3)", "C 8.5 '   3.142'", 0},   // decimals stay the number's
        {"str(42, 5, -1)", "C 5.0 '   42'", 0},
        {"str(-2.5, 6, 1)", "C 6.1 '  -2.5'", 0},
        {"str(123456, 3)", "C 3.0 '123456'", 0},
        // Whole numbers (a shorter way than the general formatting), and the numbers around them.
        {"str(-7, 4)", "C 4.0 '  -7'", 0},
        {"str(0, 3)", "C 3.0 '  0'", 0},
        {"str(-0, 3)", "C 3.0 ' -0'", 0},
        {"str(7, 0)", "C 0.0 '7'", 0},
        {"str(7, -4)", "C -4.0 '7   '", 0},
        {"str(-1234567, 4)", "C 4.0 '-1234567'", 0},
        {"str(999999999999999, 16)", "C 16.0 ' 999999999999999'", 0},
        {"str(-1000000000000000, 18)", "C 18.0 ' -1000000000000000'", 0},
        {"str(-0.4, 3)", "C 3.1 ' -0'", 0},
        {"str(AGE * 2, 4, 0)", "C 4.0 '  84'", 0},
        {"str(-AGE, 4)", "C 4.0 ' -42'", 0},
        {"str(X - 7, 3) + str(PRICE * 100, 6)", "C 9.0 '  0  1250'", 0},
        {"abs(-2.5)", "N 12.1 2.5", 0},
        {"abs(AGE)", "N 3.0 42", 0},
        {"int(-3.7)", "N 6.0 -3", 0},
        {"int(1e10)", "N 6.0 -2147483648", 0},
        {"exp(0)", "N 17.2 1", 0},
        {"log(1)", "N 10.0 0", 0},
        {"val('12.5abc')", "N 17.2 12.5", 0},
        {"val('x')", "N 17.2 0", 0},
        {"recno()", "N 10.0 1", 0},
        {"ctod('12/24/2024')", ("D 17.0 20241224"), 0},
        {"day(ctod('12/24/2024'))", "N 17.2 24", 0},
        {"month(ctod('12/24/2024'))", "N 6.0 12", 0},
        {"year(ctod('12/24/2024'))", "N 17.2 2024", 0},
        {"cmonth(ctod('12/24/2024'))", "C 9.0 'Dezember'", 0},
        {"cmonth(ctod('03/01/2024'))", "C 9.0 'M\x84rz'", 0},
        {"dtos(BORN)", "C 8.0 '20240517'", 0},
        {"dtoc(BORN)", "C 10.0 '05/17/2024'", 0},
        {"ctod('13/45/2024')", "<NULL>", DBE_BAD_DATE},
        {"ctod('')", "<NULL>", DBE_BAD_DATE},
        {"round(AGE, 2)", "<NULL>", DBE_FUNCTION},
        {"round(AGE)", "<NULL>", DBE_FUNCTION},
        {"cdow(BORN)", "<NULL>", DBE_FUNCTION},
        {"dow(BORN)", "<NULL>", DBE_FUNCTION},
        {"dtos(ctod('x')) = '1'", "<NULL>", DBE_BAD_DATE},
    });
    // The format governs both directions: dtoc writes the day first with dots, and ctod now reads
    // its text in that order.
    db_set_dateformat(3);
    Check({"dtoc(BORN)", "C 10.0 '17.05.2024'", 0});
    Check({"dtos(ctod('24.12.2024'))", "C 8.0 '20241224'", 0});
    db_set_dateformat(0);
}

TEST_F(ExprEvaluator, StrFollowsItsLengthBeyondThirtyCharacters)
{
    // The first text is 36 blanks and the 4 characters of 1.00. For -1.5e300 the length 10 is far
    // too small, and the sign and 301 digits make 302. The last length is refused with a memory
    // error instead of a result.
    CheckAll({
        {"str(1, 40, 2)", ("C 40.0 '" + std::string(36, ' ') + "1.00'").c_str(), 0},
        {"len(str(AGE, 64))", "N 6.0 64", 0},
        {"len(str(-1.5e300, 10))", "N 6.0 302", 0},
        {"len(str(1, 50, 30))", "N 6.0 50", 0},
        {"len(str(1, 2000000))", "<NULL>", DBE_MEMORY},
    });
}

TEST_F(ExprEvaluator, TodayIsTheLocalDate)
{
    const oxtest::StepDays days;
    const std::string value = Evaluate("dtos(today())");
    EXPECT_TRUE(days.Holds(value, "C 8.0 '%Y%m%d'")) << value << " is not " << days.Text("C 8.0 '%Y%m%d'");
}

TEST_F(ExprEvaluator, FieldsOfAnotherAreaAndLogicalFields)
{
    CheckAll({
        {"OTHER.CITY", "C 8.0 'Berlin  '", 0},
        {"FLAG", "L 1.0 T", 0},
        {"C", "L 1.0 T", 0},
    });
    EXPECT_EQ(1, db_select(nullptr)) << "the area of the evaluation is current again";
    // Moves only the record of area 2. The next check, made from area 1, must follow it, which
    // shows that a foreign field is read at its own area's position.
    db_select_area(2);
    db_goto(2);
    db_select_area(1);
    Check({"OTHER.CITY", "C 8.0 'Hamburg '", 0});
    db_goto(3);
    Check({"FLAG", "L 1.0 T", 0});   // stored as '1'
    db_goto(2);
    Check({"FLAG", "L 1.0 F", 0});
}

TEST_F(ExprEvaluator, FieldsWithoutATableFailWithErrorSeven)
{
    // Compiled while the other table is still open, because the alias could not be resolved later.
    // The closing then leaves the expression with a reference to an area that has no table.
    s_Expression* e = Compile("OTHER.CITY");
    ASSERT_NE(nullptr, e);
    db_select_area(2);
    db_close(3);
    db_select_area(1);
    _db_get_job();
    EXPECT_EQ(nullptr, _expr_eval(e, 0));
    EXPECT_EQ((unsigned)DBE_READ, g_Job->currentError);
    _expr_free(e);
}

TEST_F(ExprEvaluator, MemoFieldsReadTheirTextThroughTheMemoHook)
{
    // The hooks are global, so the old one is kept and put back at the end. The checks in between
    // are EXPECTs, which do not leave the test early and skip that.
    auto saved = g_EngineHooks.readMemo;
    // Without a hook a memo counts as empty and raises no error, just as it does further down when
    // the hook answers false.
    g_EngineHooks.readMemo = nullptr;
    Check({"NOTE", "C 10.0 ''", 0});
    g_EngineHooks.readMemo = [](s_Area& area, int field, std::string& text) {
        text = "memo of record " + std::to_string(area.recno) + " field " + std::to_string(field);
        return true;
    };
    // The text is longer than the width of 10 and is not cut to it. The next check needs the part
    // behind that width, since 'record 1' ends at the 16th character.
    Check({"NOTE", "C 10.0 'memo of record 1 field 11'", 0});
    Check({"'record 1' $ NOTE", "L 10.0 T", 0});
    // The hook is still set here, so the ten blanks show that it was not asked; the value has the
    // full width whatever the memo contains.
    EXPECT_EQ("C 10.0 '          '", Evaluate("NOTE", 1)) << "key-shape mode reads no memo";
    g_EngineHooks.readMemo = [](s_Area&, int, std::string&) { return false; };
    Check({"NOTE", "C 10.0 ''", 0});
    g_EngineHooks.readMemo = saved;
}

TEST_F(ExprEvaluator, ArithmeticOnAFailedOperandShowsTheBigProblemBox)
{
    // Must exist before the evaluations, as it collects the message boxes they raise. One record
    // at the end means that the sum showed a box and the comparison did not. In the second
    // expression the true A does not rescue the failed left side of .OR. either.
    oxtest::CtlLog log;
    Check({"AGE + round(AGE)", "<NULL>", DBE_FUNCTION});
    Check({"round(AGE) = 1 .OR. A", "<NULL>", DBE_FUNCTION});   // comparisons fail without a box
    const auto boxes = log.Records("MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("TABSTOR", boxes[0][1]);
    EXPECT_EQ("Big problem", boxes[0][2]);
}

TEST_F(ExprEvaluator, AFieldOfAnotherAreaKeepsTheStopFlagOfTheCurrentOne)
{
    // Set to a value other than 0 first, so that a reset during the switch to the other area and
    // back would be noticed.
    g_Job->currentArea->stopFlag = 1;
    Check({"OTHER.CITY", "C 8.0 'Berlin  '", 0});
    EXPECT_EQ(1, g_Job->currentArea->stopFlag);
}
