#pragma once
// An expression over the parameter store, parsed once when a sheet is built and evaluated
// many times: the conditions of If/ElseIf and the assignments of the Param command.
//
//   std::string error;
//   auto cond = scenario::Expression::ParseCondition("Money >= 100 && !flag1", error);
//   std::optional<bool> yes = cond->EvaluateCondition(params, error);
//   auto pay = scenario::Expression::ParseAssignments("Money -= 100; flag1 = true", error);
//   pay->Execute(params, error);  // each write goes through ScenarioParams::Set
//
// Grammar, loosest first: || (or), && (and), == !=, < <= > >=, + -, * / %, unary - ! (not),
// then literals (12, 1.5, true, false, "text" with \" and \\), names (letters, digits, _)
// and cell addresses (CostumeTbl[Dress01].IsReleased), and parentheses. Int with int stays
// int (division truncates toward zero); a float on either side makes a float; comparisons
// give bool (strings compare by bytes); + joins two strings; && and || evaluate their right
// side only when the left does not decide. Division by zero, int overflow, an unknown name or a
// type mismatch (true + 1, "a" < 1) are evaluation errors, returned as text, never thrown.
// Assignments are `name = expr` or `name += -= *= /= expr`, separated by ';' or ',' and run
// in order; the first failure stops the rest (earlier ones stay written). An int assigned
// to a float parameter is converted to float; every other type mismatch is refused by the
// store. Parse errors start with "column N: " (N counts characters from 1).
// Not supported: functions, string escapes other than \" and \\, string + number,
// trees deeper than 256 levels (parentheses, unary operators or chained binary ones count),
// which are a parse error so that evaluation cannot exhaust the stack.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/params/ParamValue.h"
#include "platform/scenario/params/ScenarioParams.h"

namespace scenario {

class Expression {
public:
    enum class Kind { Value, Condition, Assignments };

    // Nullopt with `error` set when the text does not parse.
    static std::optional<Expression> Parse(std::string_view text, std::string& error);
    static std::optional<Expression> ParseCondition(std::string_view text, std::string& error);
    static std::optional<Expression> ParseAssignments(std::string_view text, std::string& error);

    // Value and condition expressions; nullopt with `error` set when evaluation fails.
    std::optional<ParamValue> Evaluate(const ScenarioParams& params, std::string& error) const;
    // As Evaluate, and the value must be a boolean.
    std::optional<bool> EvaluateCondition(const ScenarioParams& params, std::string& error) const;
    // Assignment lists; false with `error` set at the first one that fails.
    bool Execute(ScenarioParams& params, std::string& error) const;

    // What evaluation would refuse for the declared types of the names, found without values
    // (`novel lint`): "'Courage' is Int, the value is Bool", "'<' cannot compare Bool and
    // Int", a condition that is not boolean. Names the store does not know are left alone.
    void CheckTypes(const ScenarioParams& params, std::vector<std::string>& problems) const;

    // Every parameter name and cell address read or written, in order of first appearance.
    const std::vector<std::string>& ReferencedNames() const { return names_; }
    // Whether an assignment list assigns `name`.
    bool Writes(std::string_view name) const;
    const std::string& Text() const { return text_; }
    Kind GetKind() const { return kind_; }

private:
    enum class Op : uint8_t {
        Literal,
        Name,
        Neg,
        Not,
        Mul,
        Div,
        Mod,
        Add,
        Sub,
        Lt,
        Le,
        Gt,
        Ge,
        Eq,
        Ne,
        And,
        Or,
    };
    struct Node {
        Op op = Op::Literal;
        int32_t lhs = -1;
        int32_t rhs = -1;
        std::string_view spelling;  // the operator as written, for error texts
        ParamValue literal;
        std::string name;
    };
    struct Assignment {
        std::string target;
        Op op = Op::Literal;  // Literal for plain '=', else the compound operator
        std::string_view spelling;
        int32_t value = -1;
    };

    class Parser;
    struct Val;

    bool Eval(int32_t node, const ScenarioParams& params, Val& out, std::string& error) const;
    // The type a node gives for the declared types; nullopt when unknown or refused.
    std::optional<ParamType> TypeOfNode(int32_t node, const ScenarioParams& params,
                                        std::vector<std::string>& problems) const;
    static std::optional<ParamType> BinaryType(Op op, std::string_view spelling, ParamType l,
                                               ParamType r, std::vector<std::string>& problems);
    static bool Apply(Op op, std::string_view spelling, Val& lhs, const Val& rhs,
                      std::string& error);

    Kind kind_ = Kind::Value;
    std::string text_;
    std::vector<Node> nodes_;
    int32_t root_ = -1;
    std::vector<Assignment> assignments_;
    std::vector<std::string> names_;
};

}  // namespace scenario
