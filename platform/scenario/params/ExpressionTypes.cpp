// Expression's check of types without values, for `novel lint`: the same rules as Apply and
// Eval, on the declared types of the names.
#include "platform/scenario/params/Expression.h"

namespace scenario {

namespace {

bool IsNumberType(ParamType t) {
    return t == ParamType::Int || t == ParamType::Float;
}

std::string DeclaredTypeName(ParamType t) {
    return std::string(ParamTypeName(t));
}

}  // namespace

// Shared by TypeOfNode for binary nodes and by CheckTypes for compound assignments; both operand
// types must already be known. A refusal adds one problem and gives nullopt, which callers treat
// as unknown, so the same fault is not reported again further up.
std::optional<ParamType> Expression::BinaryType(Op op, std::string_view spelling, ParamType l,
                                                ParamType r, std::vector<std::string>& problems) {
    auto refuse = [&](const char* verb) -> std::optional<ParamType> {
        problems.push_back("'" + std::string(spelling) + "' cannot " + verb + " " +
                           DeclaredTypeName(l) + " and " + DeclaredTypeName(r));
        return std::nullopt;
    };
    switch (op) {
        case Op::Add:
            // Only + takes two strings; String + Int falls through and is refused as "'+' cannot
            // take String and Int".
            if (l == ParamType::String && r == ParamType::String) return ParamType::String;
            [[fallthrough]];
        case Op::Sub:
        case Op::Mul:
        case Op::Div:
        case Op::Mod:
            if (!IsNumberType(l) || !IsNumberType(r)) return refuse("take");
            return l == ParamType::Int && r == ParamType::Int ? ParamType::Int : ParamType::Float;
        case Op::Eq:
        case Op::Ne:
            // Int and Float mix freely here; otherwise both types must match, so Bool == Bool
            // passes and Bool == Int is refused.
            if (!(IsNumberType(l) && IsNumberType(r)) && l != r) return refuse("compare");
            return ParamType::Bool;
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge:
            // Narrower than equality: two Bools can be tested with == but have no order.
            if (!(IsNumberType(l) && IsNumberType(r)) &&
                !(l == ParamType::String && r == ParamType::String))
                return refuse("compare");
            return ParamType::Bool;
        default:
            return std::nullopt;
    }
}

// Walks the tree from the operands up, appending problems on the way. The index is used unchecked,
// so it must name an existing node. Nullopt means either unknown or already reported.
std::optional<ParamType> Expression::TypeOfNode(int32_t index, const ScenarioParams& params,
                                                std::vector<std::string>& problems) const {
    const Node& n = nodes_[static_cast<size_t>(index)];
    switch (n.op) {
        case Op::Literal:
            return n.literal.Type();
        case Op::Name:
            return params.TypeOf(n.name);
        case Op::Neg: {
            std::optional<ParamType> t = TypeOfNode(n.lhs, params, problems);
            if (t && !IsNumberType(*t)) {
                problems.push_back("'-' needs a number, not " + DeclaredTypeName(*t));
                return std::nullopt;
            }
            return t;
        }
        case Op::Not:
        case Op::And:
        case Op::Or: {
            for (int32_t side : {n.lhs, n.rhs}) {
                // An operand that is absent keeps the index -1.
                if (side < 0) continue;
                std::optional<ParamType> t = TypeOfNode(side, params, problems);
                // Both sides are checked even where evaluation would stop at the left one, so
                // `false && 1` still reports the Int.
                if (t && *t != ParamType::Bool)
                    problems.push_back("'" + std::string(n.spelling) + "' needs " +
                                       (n.op == Op::Not ? "a boolean" : "booleans") + ", not " +
                                       DeclaredTypeName(*t));
            }
            // Bool even after a bad operand, so an enclosing condition does not complain about the
            // same fault again.
            return ParamType::Bool;
        }
        default: {
            std::optional<ParamType> l = TypeOfNode(n.lhs, params, problems);
            std::optional<ParamType> r = TypeOfNode(n.rhs, params, problems);
            // A comparison gives Bool whatever its operands are, so with an unknown name X, `(X <
            // 3) + 1` still reports that '+' cannot take Bool and Int. Arithmetic on an unknown
            // side stays unknown.
            if (!l || !r) {
                const bool comparison = n.op == Op::Eq || n.op == Op::Ne || n.op == Op::Lt ||
                                        n.op == Op::Le || n.op == Op::Gt || n.op == Op::Ge;
                return comparison ? std::optional<ParamType>(ParamType::Bool) : std::nullopt;
            }
            return BinaryType(n.op, n.spelling, *l, *r, problems);
        }
    }
}

void Expression::CheckTypes(const ScenarioParams& params,
                            std::vector<std::string>& problems) const {
    if (kind_ != Kind::Assignments) {
        if (root_ < 0) return;
        std::optional<ParamType> t = TypeOfNode(root_, params, problems);
        if (kind_ == Kind::Condition && t && *t != ParamType::Bool)
            problems.push_back("the condition gives " + DeclaredTypeName(*t) + ", not boolean");
        return;
    }
    for (const Assignment& a : assignments_) {
        std::optional<ParamType> value = TypeOfNode(a.value, params, problems);
        const std::optional<ParamType> target = params.TypeOf(a.target);
        // The value was walked first, so faults inside it are recorded even when the target is
        // unknown.
        if (!value || !target) continue;
        if (a.op != Op::Literal) {
            // The target is the left operand: with an Int Money, `Money -= 0.5` gives Float, which
            // the check below then refuses.
            value = BinaryType(a.op, a.spelling, *target, *value, problems);
            if (!value) continue;
        }
        if (*value == *target || (*target == ParamType::Float && *value == ParamType::Int))
            continue;
        problems.push_back("'" + a.target + "' is " + DeclaredTypeName(*target) +
                           ", the value is " + DeclaredTypeName(*value));
    }
}

}  // namespace scenario
