/*
 * Tests the expression language of the scenario sheets in its three forms: values, conditions and
 * assignment lists. Text is first parsed into an Expression, which can fail with a column, and is
 * then evaluated or executed against a ScenarioParams store, which can fail with a name or an
 * operator. The fixture fills that store anew for each test, but inside one test the writes stay,
 * so the order of its steps matters. The tables pin the exact error text, so rewording a message
 * means editing them too.
 */
#include "platform/scenario/params/Expression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

using namespace scenario;

namespace {

class ExpressionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The C++ type of each default fixes the parameter's type: 1200 makes an integer, 1.5f a
        // float, false a boolean and "MON" a string. Later cases depend on these types as well as
        // on the values, for example when a float is refused for Stamina.
        for (ParamDeclaration d : std::vector<ParamDeclaration>{{"Money", 1200},
                                                                {"Stamina", 4},
                                                                {"Rate", 1.5f},
                                                                {"flag1", false},
                                                                {"Weekly", "MON"},
                                                                {"名前", "ユキ"}})
            ASSERT_TRUE(params.Declare(std::move(d), error)) << error;
        // A table is declared under its name with braces, while expressions address a cell without
        // them, as in CostumeTbl[Cloth01].Price.
        ParamTable costumes("CostumeTbl{}");
        ASSERT_TRUE(costumes.AddRow("Cloth01", ParamRow{{"Price", 300}, {"IsReleased", false}}));
        ASSERT_TRUE(params.DeclareTable(std::move(costumes), ParamFile::Default, error));
        ParamTable answers("AnswerTbl{}");
        // The row key is the string "1", so AnswerTbl[1] shows that a key made of digits is looked
        // up as a key.
        ASSERT_TRUE(answers.AddRow("1", ParamRow{{"Answer", 3}}));
        ASSERT_TRUE(params.DeclareTable(std::move(answers), ParamFile::Default, error));
    }

    ParamValue Value(const std::string& text) {
        std::string error;
        std::optional<Expression> e = Expression::Parse(text, error);
        if (!e) {
            // ASSERT macros cannot be used in a function that returns a value, so a failure is
            // recorded here and a marker string is returned. The marker equals none of the
            // expected values, so the caller's comparison fails as well and prints the expression.
            ADD_FAILURE() << text << ": " << error;
            return ParamValue("<parse error>");
        }
        std::optional<ParamValue> v = e->Evaluate(params, error);
        if (!v) {
            ADD_FAILURE() << text << ": " << error;
            return ParamValue("<evaluation error>");
        }
        return *v;
    }

    ScenarioParams params;
};

TEST_F(ExpressionTest, EvaluatesLiteralsNamesAndOperators) {
    struct Case {
        const char* text;
        ParamValue expected;
    };
    // Integer division cuts toward zero: 100 / 7 * 7 is 14 * 7 = 98 and -7 / 2 is -3. The
    // remainder takes the sign of the left side, so -7 % 3 is -1. One float operand makes the
    // result a float. `true || false && false` is true because && binds tighter; read from left to
    // right it would be false. In the same way `1 < 2 == true` compares first and tests equality
    // after. -2147483648 must be accepted although 2147483648 alone is out of range.
    const Case cases[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"2 - 3 - 4", -5},
        {"100 / 7 * 7", 98},
        {"7 / 2", 3},
        {"-7 / 2", -3},
        {"7 % 3", 1},
        {"-7 % 3", -1},
        {"7 / 2.0", 3.5f},
        {"1 + 0.5", 1.5f},
        {"7.5 % 2", 1.5f},
        {"Rate * 2", 3.0f},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"- -3", 3},
        {"-Rate", -1.5f},
        {"Money + 100", 1300},
        {"CostumeTbl[Cloth01].Price - 50", 250},
        {"AnswerTbl[1].Answer == 3", true},
        {"Money >= 100 && !flag1", true},
        {"Money >= 100 and not flag1", true},
        {"Money > 2000 || flag1", false},
        {"Money > 2000 or !CostumeTbl[Cloth01].IsReleased", true},
        {"!(Money < 0)", true},
        {"1 < 2 == true", true},
        {"true || false && false", true},
        {"1 == 1.0", true},
        {"1 != 1.5", true},
        {"Stamina <= 4", true},
        {"Stamina < 4", false},
        {"Weekly == \"MON\"", true},
        {"Weekly != \"mon\"", true},
        {"\"b\" > \"a\"", true},
        {"\"a\" + \"b\" + Weekly", "abMON"},
        {"名前 + \"さん\"", "ユキさん"},
        {"\"say \\\"hi\\\" \\\\\"", "say \"hi\" \\"},
        {"true", true},
        {"\xE3\x80\x80Money\xE3\x80\x80", 1200},
        // The right side is not evaluated when the left decides.
        {"flag1 && 1 / 0 == 0", false},
        {"true || Nope", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Value(c.text), c.expected) << c.text;
}

TEST_F(ExpressionTest, ParseErrorsNameTheColumn) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Columns start at 1, and an error at the end points one past the last character: "(1 + 2" has
    // six, so the missing bracket is at column 7. A malformed number is reported at its start, not
    // at the character that spoils it. In "名前 + #" the # is the sixth character but the tenth
    // byte, so column 6 proves that characters are counted.
    const Case cases[] = {
        {"", "column 1: expected a value, found the end"},
        {"1 +", "column 4: expected a value, found the end"},
        {")", "column 1: expected a value, found \")\""},
        {"(1 + 2", "column 7: expected ')'"},
        {"1 2", "column 3: unexpected \"2\""},
        {"Money = 100", "column 7: '=' does not compare; use '=='"},
        {"Money += 1", "column 7: unexpected \"+=\""},
        {"\"abc", "column 1: string is not closed"},
        {"1 & 2", "column 3: unknown operator '&'; use '&&'"},
        {"a | b", "column 3: unknown operator '|'; use '||'"},
        {"12abc", "column 1: malformed number \"12abc\""},
        {"1.2.3", "column 1: malformed number \"1.2.3\""},
        {"99999999999", "column 1: integer 99999999999 is out of range"},
        {"2147483648", "column 1: integer 2147483648 is out of range"},
        {"Tbl[].x", "column 5: expected a row key after '['"},
        {"Tbl[a.x", "column 6: expected ']'"},
        {"Tbl[a]x", "column 7: expected '.' and a column name after ']'"},
        {"Tbl[a].", "column 8: expected a column name after '.'"},
        // Columns count characters, not bytes.
        {"名前 + #", "column 6: unexpected character \"#\""},
        {"名前 ＋ 1", "column 4: unexpected character \"＋\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Expression::Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST_F(ExpressionTest, EvaluationErrorsNameTheNameOrTheOperator) {
    struct Case {
        const char* text;
        const char* error;
    };
    // These texts all parse; the fault shows only with the values. Stamina is 4, so `Stamina - 4`
    // makes the divisor zero. Dividing the float Rate by zero is an error too and does not give
    // infinity. -2147483648 / -1 would be 2147483648, one more than an integer holds, and must be
    // caught before the division because C++ leaves that case undefined. The message quotes the
    // operator as it was written, so `not` and `!` differ.
    const Case cases[] = {
        {"Nope + 1", "unknown name \"Nope\""},
        {"CostumeTbl[Cloth09].Price", "unknown name \"CostumeTbl[Cloth09].Price\""},
        {"CostumeTbl[Cloth01].Colour", "unknown name \"CostumeTbl[Cloth01].Colour\""},
        {"flag1 + 1", "'+' cannot take boolean and integer"},
        {"\"a\" + 1", "'+' cannot take string and integer"},
        {"Weekly * 2", "'*' cannot take string and integer"},
        {"Weekly < 1", "'<' cannot compare string and integer"},
        {"Weekly == 1", "'==' cannot compare string and integer"},
        {"flag1 != 0", "'!=' cannot compare boolean and integer"},
        {"flag1 < true", "'<' cannot compare boolean and boolean"},
        {"Money / 0", "division by zero in '/'"},
        {"Money % (Stamina - 4)", "division by zero in '%'"},
        {"Rate / 0", "division by zero in '/'"},
        {"2147483647 + 1", "integer overflow in '+'"},
        {"-2147483648 - 1", "integer overflow in '-'"},
        {"65536 * 65536", "integer overflow in '*'"},
        {"-2147483648 / -1", "integer overflow in '/'"},
        {"-(-2147483648)", "integer overflow in '-'"},
        {"-flag1", "'-' needs a number, not boolean"},
        {"!Money", "'!' needs a boolean, not integer"},
        {"not Weekly", "'not' needs a boolean, not string"},
        {"Money && true", "'&&' needs booleans, not integer"},
        {"true and 1", "'and' needs booleans, not integer"},
        {"false || Rate", "'||' needs booleans, not float"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<Expression> e = Expression::Parse(c.text, error);
        // Has to stop the test here, since the next line reads through the optional.
        ASSERT_TRUE(e) << c.text << ": " << error;
        EXPECT_FALSE(e->Evaluate(params, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST_F(ExpressionTest, ConditionMustGiveABoolean) {
    std::string error;
    auto yes = Expression::ParseCondition("Money >= 100 && !flag1", error);
    ASSERT_TRUE(yes) << error;
    // Compared with true instead of being tested for truth, because an optional that holds false
    // also converts to true. EXPECT_EQ keeps true, false and "no result" apart.
    EXPECT_EQ(yes->EvaluateCondition(params, error), true);
    ASSERT_TRUE(params.SetInt("Money", 99));
    EXPECT_EQ(yes->EvaluateCondition(params, error), false) << "evaluated again, not cached";

    auto number = Expression::ParseCondition("Money + 1", error);
    // A condition of the wrong type still parses; the type is checked on evaluation, which then
    // gives no value and sets the error.
    ASSERT_TRUE(number);
    EXPECT_EQ(number->EvaluateCondition(params, error), std::nullopt);
    EXPECT_EQ(error, "the condition gives integer, not boolean");
}

TEST_F(ExpressionTest, AssignmentsRunInOrderThroughTheStore) {
    std::vector<std::string> writes;
    // The hook records each write as the store makes it, so the list shows the order and the
    // stored values, not just the final state.
    params.OnWrite([&](std::string_view name, const ParamValue& v) {
        writes.push_back(std::string(name) + "=" + v.ToString());
    });
    std::string error;
    // Each assignment sees the results of those before it: Money goes 1200, 1300, 2600 and then
    // 866, as 2600 / 3 drops the rest, and Stamina goes from 4 to 3. A semicolon and a comma both
    // separate assignments, and one separator at the end is allowed.
    auto e = Expression::ParseAssignments(
        "Money=Money+100; flag1=true, Stamina -= 1; Money *= 2; Money /= 3; "
        "CostumeTbl[Cloth01].IsReleased = !CostumeTbl[Cloth01].IsReleased; Weekly += \"!\";",
        error);
    ASSERT_TRUE(e) << error;
    ASSERT_TRUE(e->Execute(params, error)) << error;
    EXPECT_EQ(writes, (std::vector<std::string>{
                          "Money=1300", "flag1=true", "Stamina=3", "Money=2600", "Money=866",
                          "CostumeTbl[Cloth01].IsReleased=true", "Weekly=MON!"}));

    // An int given to a float parameter becomes a float; a float operand makes one.
    auto rate = Expression::ParseAssignments("Rate = 2; Rate += 1; Rate *= 0.5", error);
    ASSERT_TRUE(rate) << error;
    ASSERT_TRUE(rate->Execute(params, error)) << error;
    EXPECT_EQ(params.GetFloat("Rate"), 1.5f);
}

TEST_F(ExpressionTest, RefusedAssignmentStopsTheListAndIsLoggedByTheStore) {
    struct Case {
        const char* text;
        const char* error;
        size_t storeLines;  // the store logs only the writes it refused
    };
    // storeLines tells who refused. `Nope = 1` gets as far as the write, so the store logs it;
    // `Nope += 1` must read Nope first and fails before any write, so nothing is logged. Stamina
    // *= 1.5 gives 4 * 1.5 = 6, which is still a float and is refused for an integer parameter
    // although it is a whole number.
    const Case cases[] = {
        {"Money = 1; flag1 = 2; Stamina = 0", "\"flag1\" is boolean, the value is integer", 1},
        {"Money = 1; Stamina *= 1.5; Stamina = 0", "\"Stamina\" is integer, the value is float", 1},
        {"Money = 1; Nope = 1; Stamina = 0", "unknown name \"Nope\"", 1},
        {"Money = 1; Nope += 1; Stamina = 0", "unknown name \"Nope\"", 0},
        {"Money = 1; Stamina /= 0; Stamina = 0", "division by zero in '/='", 0},
        {"Money = 1; Weekly -= \"N\"; Stamina = 0", "'-=' cannot take string and string", 0},
        {"Money = 1; Stamina = Nope; Stamina = 0", "unknown name \"Nope\"", 0},
    };
    for (const Case& c : cases) {
        // Each case leaves Money at 1, so the starting values are put back; otherwise the check
        // for 1 would pass without the first assignment having run.
        ASSERT_TRUE(params.SetInt("Money", 1200));
        ASSERT_TRUE(params.SetInt("Stamina", 4));
        std::string error;
        auto e = Expression::ParseAssignments(c.text, error);
        ASSERT_TRUE(e) << c.text << ": " << error;
        // Opened after the resets, so the count covers the log of Execute alone.
        engine::LogCapture log;
        EXPECT_FALSE(e->Execute(params, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(log.ErrorCount(), c.storeLines) << c.text;
        EXPECT_EQ(params.GetInt("Money"), 1) << "earlier assignments stay: " << c.text;
        EXPECT_EQ(params.GetInt("Stamina"), 4) << "later ones do not run: " << c.text;
        EXPECT_EQ(params.GetBool("flag1"), false) << c.text;
    }
}

TEST_F(ExpressionTest, AssignmentParseErrors) {
    struct Case {
        const char* text;
        const char* error;
    };
    // A separator must be followed by another assignment or by the end: in "Money = 1;; Stamina =
    // 2" the second semicolon, at column 11, stands where a name is expected. `==` is refused at
    // the operator, because an assignment list takes only the five assignment operators.
    const Case cases[] = {
        {"", "column 1: expected a parameter name"},
        {"= 3", "column 1: expected a parameter name"},
        {"Money; Stamina = 1", "column 6: expected '=', '+=', '-=', '*=' or '/=' after \"Money\""},
        {"Money == 3", "column 7: expected '=', '+=', '-=', '*=' or '/=' after \"Money\""},
        {"Money = 1 Stamina = 2", "column 11: unexpected \"Stamina\""},
        {"Money = ", "column 9: expected a value, found the end"},
        {"Money = 1;; Stamina = 2", "column 11: expected a parameter name"},
        {"3 = Money", "column 1: expected a parameter name"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Expression::ParseAssignments(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST_F(ExpressionTest, GarbageNeverCrashesAndParseErrorsAlwaysHaveAColumn) {
    // Pieces of the grammar in random order reach the odd corners of the parser.
    const std::vector<std::string> pieces = {"Money",    "flag1", "CostumeTbl[Cloth01].Price",
                                             "Tbl[",     "]",     ".",
                                             "(",        ")",     "1",
                                             "2.5",      "0",     "\"s\"",
                                             "\"",       "+",     "-",
                                             "*",        "/",     "%",
                                             "!",        "&&",    "||",
                                             "==",       "<",     ">=",
                                             "=",        "+=",    ";",
                                             ",",        "and",   "not",
                                             "true",     " ",     "名前",
                                             "\xE3\x80", "\xFF",  "2147483648"};
    // A fixed seed gives the same 3000 texts on every run, so a failing text comes back. The
    // unsigned arithmetic wraps without undefined behaviour.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const uint32_t length = next() % 9;
        // The low bits of such a generator repeat after few steps, so they are shifted out before
        // a piece is chosen. A text has 0 to 8 pieces, the empty one included.
        for (uint32_t k = 0; k < length; ++k) text += pieces[(next() >> 8) % pieces.size()];
        std::string error;
        for (auto parse : {&Expression::Parse, &Expression::ParseAssignments}) {
            std::optional<Expression> e = parse(text, error);
            if (!e) {
                // rfind with position 0 looks only at the start, so this checks that the error
                // begins with "column ".
                EXPECT_EQ(error.rfind("column ", 0), 0u) << text << ": " << error;
                continue;
            }
            // Holds the log lines of writes the store refuses, which are expected here. Accepted
            // writes change the parameters for later rounds, so no result value is checked.
            engine::LogCapture log;
            if (e->GetKind() == Expression::Kind::Assignments) {
                (void)e->Execute(params, error);
            } else if (!e->Evaluate(params, error)) {
                EXPECT_FALSE(error.empty()) << text;
            }
        }
    }
}

TEST_F(ExpressionTest, ReferencedNamesListsEveryNameOnce) {
    std::string error;
    // Names come in the order they first appear, with targets and operands alike: Money is both
    // and is listed once. Coins is not declared in the fixture and is still listed, because the
    // names are taken from the text and the store is not asked.
    auto assign = Expression::ParseAssignments(
        "Money = Money + CostumeTbl[Cloth01].Price; flag1 = !flag1 && Stamina > 0, Coins += 1",
        error);
    ASSERT_TRUE(assign) << error;
    EXPECT_EQ(assign->ReferencedNames(),
              (std::vector<std::string>{"Money", "CostumeTbl[Cloth01].Price", "flag1", "Stamina",
                                        "Coins"}));
    auto cond = Expression::ParseCondition("(Money >= 100 and not flag1) || Money < 0", error);
    ASSERT_TRUE(cond) << error;
    EXPECT_EQ(cond->ReferencedNames(), (std::vector<std::string>{"Money", "flag1"}));
    auto literal = Expression::ParseCondition("true", error);
    ASSERT_TRUE(literal);
    EXPECT_TRUE(literal->ReferencedNames().empty());
}

}  // namespace
