#include "platform/scenario/params/Expression.h"

#include "platform/scenario/sheets/TextUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace scenario {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The end of the run of name characters from `at`.
size_t NameEnd(std::string_view text, size_t at) {
    while (size_t n = ScenarioParams::NameCharLength(text, at)) at += n;
    return at;
}

std::string Type(ParamType t) {
    return std::string(ParamTypeName(t));
}

enum class Tok { End, Int, Float, String, True, False, Name, Symbol };

struct Token {
    Tok kind = Tok::End;
    std::string_view text;  // the source text of the token (a symbol's canonical spelling)
    size_t offset = 0;
    int64_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// Longest first, so that "<=" wins over "<" and "+=" over "+".
constexpr std::string_view kSymbols[] = {
    "||", "&&", "==", "!=", "<=", ">=", "+=", "-=", "*=", "/=", "<", ">",
    "+",  "-",  "*",  "/",  "%",  "!",  "(",  ")",  ";",  ",",  "="};

// The four operations and the remainder on two numbers of one kind; the caller has refused a
// zero divisor and checks the result's range.
template <typename Op, typename T>
T Arithmetic(Op op, T a, T b) {
    switch (op) {
        case Op::Add:
            return a + b;
        case Op::Sub:
            return a - b;
        case Op::Mul:
            return a * b;
        case Op::Div:
            return a / b;
        default:
            if constexpr (std::is_floating_point_v<T>)
                return std::fmod(a, b);
            else
                return a % b;
    }
}

}  // namespace

// A value during evaluation. Strings borrow from the store or the literal while they can;
// only a join owns its text.
struct Expression::Val {
    ParamType type = ParamType::Int;
    int32_t i = 0;
    float f = 0;
    bool b = false;
    std::string_view borrowed;
    std::string owned;
    bool isOwned = false;

    std::string_view Str() const { return isOwned ? std::string_view(owned) : borrowed; }
    void From(const ParamValue& v) {
        type = v.Type();
        isOwned = false;
        switch (type) {
            case ParamType::Int:
                i = v.AsInt();
                break;
            case ParamType::Float:
                f = v.AsFloat();
                break;
            case ParamType::Bool:
                b = v.AsBool();
                break;
            case ParamType::String:
                borrowed = v.AsString();
                break;
        }
    }
    ParamValue ToParam() const {
        switch (type) {
            case ParamType::Int:
                return ParamValue(i);
            case ParamType::Float:
                return ParamValue(f);
            case ParamType::Bool:
                return ParamValue(b);
            case ParamType::String:
                break;
        }
        return ParamValue(std::string(Str()));
    }
    bool IsNumber() const { return type == ParamType::Int || type == ParamType::Float; }
    double Number() const { return type == ParamType::Int ? i : f; }
};

class Expression::Parser {
public:
    Parser(std::string_view text, Expression& out) : text_(text), out_(out) {}

    bool Lex(std::string& error) {
        size_t p = 0;
        while (true) {
            while (p < text_.size()) {
                if (text_[p] == ' ' || text_[p] == '\t' || text_[p] == '\r' || text_[p] == '\n') {
                    ++p;
                } else if (text_.substr(p, 3) == "\xE3\x80\x80") {  // ideographic space
                    p += 3;
                } else {
                    break;
                }
            }
            Token t;
            t.offset = p;
            if (p == text_.size()) {
                tokens_.push_back(std::move(t));
                return true;
            }
            const char c = text_[p];
            if (IsDigit(c)) {
                size_t e = p;
                while (e < text_.size() && IsDigit(text_[e])) ++e;
                bool isFloat = false;
                if (e + 1 < text_.size() && text_[e] == '.' && IsDigit(text_[e + 1])) {
                    isFloat = true;
                    ++e;
                    while (e < text_.size() && IsDigit(text_[e])) ++e;
                }
                if (e < text_.size() &&
                    (ScenarioParams::NameCharLength(text_, e) || text_[e] == '.')) {
                    while (e < text_.size() && text_[e] == '.') e = NameEnd(text_, e + 1);
                    e = NameEnd(text_, e);
                    return Fail(p, "malformed number " + Quoted(text_.substr(p, e - p)), error);
                }
                t.text = text_.substr(p, e - p);
                if (isFloat) {
                    t.kind = Tok::Float;
                    // Out of range leaves the value untouched (0): refuse, never read it as 0.
                    const auto r =
                        std::from_chars(t.text.data(), t.text.data() + t.text.size(), t.floatValue);
                    if (r.ec != std::errc() || !std::isfinite(t.floatValue))
                        return Fail(p, "number " + std::string(t.text) + " is out of range", error);
                } else {
                    t.kind = Tok::Int;
                    // Up to 2^31 is kept so that a leading minus can reach the int minimum.
                    const auto r =
                        std::from_chars(t.text.data(), t.text.data() + t.text.size(), t.intValue);
                    if (r.ec != std::errc() || t.intValue > (int64_t{1} << 31))
                        return Fail(p, "integer " + std::string(t.text) + " is out of range",
                                    error);
                }
                p = e;
            } else if (!IsDigit(c) && ScenarioParams::NameCharLength(text_, p) > 0) {
                size_t e = NameEnd(text_, p);
                if (e < text_.size() && text_[e] == '[') {
                    const size_t k = NameEnd(text_, e + 1);
                    if (k == e + 1) return Fail(e + 1, "expected a row key after '['", error);
                    if (k >= text_.size() || text_[k] != ']') return Fail(k, "expected ']'", error);
                    if (k + 1 >= text_.size() || text_[k + 1] != '.')
                        return Fail(k + 1, "expected '.' and a column name after ']'", error);
                    const size_t col = NameEnd(text_, k + 2);
                    if (col == k + 2) return Fail(k + 2, "expected a column name after '.'", error);
                    e = col;
                    t.kind = Tok::Name;
                } else {
                    const std::string_view word = text_.substr(p, e - p);
                    if (word == "true") {
                        t.kind = Tok::True;
                    } else if (word == "false") {
                        t.kind = Tok::False;
                    } else if (word == "and") {
                        t.kind = Tok::Symbol;
                    } else if (word == "or") {
                        t.kind = Tok::Symbol;
                    } else if (word == "not") {
                        t.kind = Tok::Symbol;
                    } else {
                        t.kind = Tok::Name;
                    }
                }
                t.text = text_.substr(p, e - p);
                p = e;
            } else if (c == '"') {
                size_t e = p + 1;
                std::string s;
                while (e < text_.size() && text_[e] != '"') {
                    if (text_[e] == '\\' && e + 1 < text_.size() &&
                        (text_[e + 1] == '"' || text_[e + 1] == '\\'))
                        ++e;
                    s.push_back(text_[e++]);
                }
                if (e >= text_.size()) return Fail(p, "string is not closed", error);
                t.kind = Tok::String;
                t.stringValue = std::move(s);
                t.text = text_.substr(p, e + 1 - p);
                p = e + 1;
            } else {
                bool found = false;
                for (std::string_view sym : kSymbols) {
                    if (text_.substr(p, sym.size()) == sym) {
                        t.kind = Tok::Symbol;
                        t.text = sym;
                        p += sym.size();
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    if (c == '&' || c == '|')
                        return Fail(
                            p, std::string("unknown operator '") + c + "'; use '" + c + c + "'",
                            error);
                    size_t e = p + 1;
                    while (e < text_.size() &&
                           (static_cast<unsigned char>(text_[e]) & 0xC0) == 0x80)
                        ++e;
                    return Fail(p, "unexpected character " + Quoted(text_.substr(p, e - p)), error);
                }
            }
            tokens_.push_back(std::move(t));
        }
    }

    bool ParseExpressionText(std::string& error) {
        int32_t root = Or(error);
        if (root < 0) return false;
        if (Peek().kind != Tok::End) return Unexpected(error);
        out_.root_ = root;
        return true;
    }

    bool ParseAssignmentList(std::string& error) {
        while (true) {
            const Token& target = Peek();
            if (target.kind != Tok::Name)
                return Fail(target.offset, "expected a parameter name", error);
            Assignment a;
            a.target = std::string(target.text);
            Note(a.target);
            ++pos_;
            const Token& op = Peek();
            static constexpr std::pair<std::string_view, Op> kAssign[] = {{"=", Op::Literal},
                                                                          {"+=", Op::Add},
                                                                          {"-=", Op::Sub},
                                                                          {"*=", Op::Mul},
                                                                          {"/=", Op::Div}};
            bool found = false;
            for (const auto& [sym, o] : kAssign) {
                if (op.kind == Tok::Symbol && op.text == sym) {
                    a.op = o;
                    a.spelling = sym;
                    found = true;
                }
            }
            if (!found)
                return Fail(op.offset,
                            "expected '=', '+=', '-=', '*=' or '/=' after " + Quoted(a.target),
                            error);
            ++pos_;
            a.value = Or(error);
            if (a.value < 0) return false;
            out_.assignments_.push_back(std::move(a));
            if (Peek().kind == Tok::End) return true;
            if (!IsSymbol(";") && !IsSymbol(",")) return Unexpected(error);
            ++pos_;
            if (Peek().kind == Tok::End) return true;  // a trailing separator is harmless
        }
    }

private:
    const Token& Peek() const { return tokens_[pos_]; }
    bool IsSymbol(std::string_view s) const {
        return Peek().kind == Tok::Symbol && Peek().text == s;
    }
    // Matches any of the spellings; the matched one is returned through `spelling`.
    bool Accept(std::initializer_list<std::string_view> spellings, std::string_view& spelling) {
        for (std::string_view s : spellings) {
            if (IsSymbol(s)) {
                spelling = s;
                ++pos_;
                return true;
            }
        }
        return false;
    }

    int Column(size_t offset) const {
        int column = 1;
        for (size_t i = 0; i < offset && i < text_.size(); ++i)
            if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
        return column;
    }
    bool Fail(size_t offset, const std::string& message, std::string& error) const {
        error = "column " + std::to_string(Column(offset)) + ": " + message;
        return false;
    }
    bool Unexpected(std::string& error) const {
        const Token& t = Peek();
        if (t.kind == Tok::End) return Fail(t.offset, "unexpected end of text", error);
        if (t.kind == Tok::Symbol && t.text == "=")
            return Fail(t.offset, "'=' does not compare; use '=='", error);
        return Fail(t.offset, "unexpected " + Quoted(t.text), error);
    }

    void Note(const std::string& name) {
        for (const std::string& n : out_.names_)
            if (n == name) return;
        out_.names_.push_back(name);
    }

    int32_t Add(Node node) {
        out_.nodes_.push_back(std::move(node));
        depths_.push_back(1);
        return static_cast<int32_t>(out_.nodes_.size() - 1);
    }
    // Evaluation recurses once per level of the tree, so a deep one (a cell of thousands of
    // "+1") would overflow the stack there; it is refused here instead.
    int32_t Binary(Op op, std::string_view spelling, int32_t lhs, int32_t rhs, std::string& error) {
        int depth = 1 + std::max(depths_[static_cast<size_t>(lhs)],
                                 rhs < 0 ? 0 : depths_[static_cast<size_t>(rhs)]);
        if (depth > kMaxDepth) {
            Fail(Peek().offset, "expression is too deeply nested or too long", error);
            return -1;
        }
        Node n;
        n.op = op;
        n.spelling = spelling;
        n.lhs = lhs;
        n.rhs = rhs;
        const int32_t index = Add(std::move(n));
        depths_.back() = depth;
        return index;
    }

    // The parser recurses once per parenthesis and unary operator: bounded like the tree.
    class Nesting {
    public:
        explicit Nesting(Parser& p) : p_(p) { ++p_.nesting_; }
        ~Nesting() { --p_.nesting_; }
        bool TooDeep() const { return p_.nesting_ > kMaxDepth; }

    private:
        Parser& p_;
    };
    bool TooDeep(const Nesting& nesting, std::string& error) const {
        if (!nesting.TooDeep()) return false;
        Fail(Peek().offset, "expression is too deeply nested or too long", error);
        return true;
    }

    using Level = int32_t (Parser::*)(std::string&);
    struct Choice {
        std::string_view spelling;
        Op op;
    };
    int32_t LeftAssoc(std::initializer_list<Choice> choices, Level next, std::string& error) {
        int32_t lhs = (this->*next)(error);
        while (lhs >= 0) {
            std::string_view spelling;
            Op op = Op::Literal;
            for (const Choice& c : choices) {
                if (IsSymbol(c.spelling)) {
                    spelling = c.spelling;
                    op = c.op;
                    break;
                }
            }
            if (spelling.empty()) break;
            ++pos_;
            const int32_t rhs = (this->*next)(error);
            if (rhs < 0) return -1;
            lhs = Binary(op, spelling, lhs, rhs, error);
        }
        return lhs;
    }

    int32_t Or(std::string& error) {
        return LeftAssoc({{"||", Op::Or}, {"or", Op::Or}}, &Parser::And, error);
    }
    int32_t And(std::string& error) {
        return LeftAssoc({{"&&", Op::And}, {"and", Op::And}}, &Parser::Equality, error);
    }
    int32_t Equality(std::string& error) {
        return LeftAssoc({{"==", Op::Eq}, {"!=", Op::Ne}}, &Parser::Relational, error);
    }
    int32_t Relational(std::string& error) {
        return LeftAssoc({{"<=", Op::Le}, {">=", Op::Ge}, {"<", Op::Lt}, {">", Op::Gt}},
                         &Parser::Additive, error);
    }
    int32_t Additive(std::string& error) {
        return LeftAssoc({{"+", Op::Add}, {"-", Op::Sub}}, &Parser::Multiplicative, error);
    }
    int32_t Multiplicative(std::string& error) {
        return LeftAssoc({{"*", Op::Mul}, {"/", Op::Div}, {"%", Op::Mod}}, &Parser::Unary, error);
    }

    int32_t Unary(std::string& error) {
        const Nesting nesting(*this);
        if (TooDeep(nesting, error)) return -1;
        std::string_view spelling;
        if (Accept({"-"}, spelling)) {
            // A literal folds in, so that -2147483648 is an int.
            if (Peek().kind == Tok::Int) {
                Node n;
                n.literal = ParamValue(static_cast<int32_t>(-Peek().intValue));
                ++pos_;
                return Add(std::move(n));
            }
            const int32_t operand = Unary(error);
            return operand < 0 ? -1 : Binary(Op::Neg, spelling, operand, -1, error);
        }
        if (Accept({"!", "not"}, spelling)) {
            const int32_t operand = Unary(error);
            return operand < 0 ? -1 : Binary(Op::Not, spelling, operand, -1, error);
        }
        return Primary(error);
    }

    int32_t Primary(std::string& error) {
        const Token& t = Peek();
        Node n;
        switch (t.kind) {
            case Tok::Int:
                if (t.intValue > std::numeric_limits<int32_t>::max()) {
                    Fail(t.offset, "integer " + std::string(t.text) + " is out of range", error);
                    return -1;
                }
                n.literal = ParamValue(static_cast<int32_t>(t.intValue));
                break;
            case Tok::Float:
                n.literal = ParamValue(t.floatValue);
                break;
            case Tok::String:
                n.literal = ParamValue(t.stringValue);
                break;
            case Tok::True:
            case Tok::False:
                n.literal = ParamValue(t.kind == Tok::True);
                break;
            case Tok::Name:
                n.op = Op::Name;
                n.name = std::string(t.text);
                Note(n.name);
                break;
            case Tok::Symbol:
                if (t.text == "(") {
                    ++pos_;
                    const int32_t inner = Or(error);
                    if (inner < 0) return -1;
                    if (!IsSymbol(")")) {
                        Fail(Peek().offset, "expected ')'", error);
                        return -1;
                    }
                    ++pos_;
                    return inner;
                }
                [[fallthrough]];
            case Tok::End:
                Fail(t.offset,
                     t.kind == Tok::End ? std::string("expected a value, found the end")
                                        : "expected a value, found " + Quoted(t.text),
                     error);
                return -1;
        }
        ++pos_;
        return Add(std::move(n));
    }

    static constexpr int kMaxDepth = 256;

    std::string_view text_;
    Expression& out_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    std::vector<int> depths_;  // per node: the levels of the tree below and at it
    int nesting_ = 0;
};

std::optional<Expression> Expression::Parse(std::string_view text, std::string& error) {
    Expression e;
    e.kind_ = Kind::Value;
    e.text_ = std::string(text);
    Parser p(e.text_, e);
    if (!p.Lex(error) || !p.ParseExpressionText(error)) return std::nullopt;
    return e;
}

std::optional<Expression> Expression::ParseCondition(std::string_view text, std::string& error) {
    std::optional<Expression> e = Parse(text, error);
    if (e) e->kind_ = Kind::Condition;
    return e;
}

std::optional<Expression> Expression::ParseAssignments(std::string_view text, std::string& error) {
    Expression e;
    e.kind_ = Kind::Assignments;
    e.text_ = std::string(text);
    Parser p(e.text_, e);
    if (!p.Lex(error) || !p.ParseAssignmentList(error)) return std::nullopt;
    return e;
}

bool Expression::Apply(Op op, std::string_view spelling, Val& l, const Val& r, std::string& error) {
    // Built only on the error paths: this runs for every operator of every evaluation.
    auto sym = [&] { return "'" + std::string(spelling) + "'"; };
    auto mismatch = [&](const char* verb) {
        error = sym() + " cannot " + verb + " " + Type(l.type) + " and " + Type(r.type);
        return false;
    };
    switch (op) {
        case Op::Add:
            if (l.type == ParamType::String && r.type == ParamType::String) {
                std::string joined;
                joined.reserve(l.Str().size() + r.Str().size());
                joined.append(l.Str()).append(r.Str());
                l.owned = std::move(joined);
                l.isOwned = true;
                return true;
            }
            [[fallthrough]];
        case Op::Sub:
        case Op::Mul:
        case Op::Div:
        case Op::Mod: {
            if (!l.IsNumber() || !r.IsNumber()) return mismatch("take");
            if (l.type == ParamType::Int && r.type == ParamType::Int) {
                const int64_t a = l.i, b = r.i;
                if ((op == Op::Div || op == Op::Mod) && b == 0) {
                    error = "division by zero in " + sym();
                    return false;
                }
                const int64_t v = Arithmetic(op, a, b);
                if (v < std::numeric_limits<int32_t>::min() ||
                    v > std::numeric_limits<int32_t>::max()) {
                    error = "integer overflow in " + sym();
                    return false;
                }
                l.i = static_cast<int32_t>(v);
                return true;
            }
            const float a = static_cast<float>(l.Number()), b = static_cast<float>(r.Number());
            if ((op == Op::Div || op == Op::Mod) && b == 0) {
                error = "division by zero in " + sym();
                return false;
            }
            const float v = Arithmetic(op, a, b);
            if (!std::isfinite(v)) {
                error = "float overflow in " + sym();
                return false;
            }
            l.type = ParamType::Float;
            l.f = v;
            return true;
        }
        case Op::Eq:
        case Op::Ne: {
            bool equal = false;
            if (l.IsNumber() && r.IsNumber()) {
                equal = l.type == ParamType::Int && r.type == ParamType::Int
                            ? l.i == r.i
                            : l.Number() == r.Number();
            } else if (l.type != r.type) {
                return mismatch("compare");
            } else if (l.type == ParamType::Bool) {
                equal = l.b == r.b;
            } else {
                equal = l.Str() == r.Str();
            }
            l.type = ParamType::Bool;
            l.isOwned = false;
            l.b = (op == Op::Eq) == equal;
            return true;
        }
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge: {
            int order = 0;
            if (l.IsNumber() && r.IsNumber()) {
                const double a = l.Number(), b = r.Number();
                order = a < b ? -1 : (a > b ? 1 : 0);
            } else if (l.type == ParamType::String && r.type == ParamType::String) {
                const int c = l.Str().compare(r.Str());
                order = c < 0 ? -1 : (c > 0 ? 1 : 0);
            } else {
                return mismatch("compare");
            }
            bool v = false;
            switch (op) {
                case Op::Lt:
                    v = order < 0;
                    break;
                case Op::Le:
                    v = order <= 0;
                    break;
                case Op::Gt:
                    v = order > 0;
                    break;
                default:
                    v = order >= 0;
                    break;
            }
            l.type = ParamType::Bool;
            l.isOwned = false;
            l.b = v;
            return true;
        }
        default:
            break;
    }
    error = sym() + " is not a binary operator";
    return false;
}

bool Expression::Eval(int32_t index, const ScenarioParams& params, Val& out,
                      std::string& error) const {
    const Node& n = nodes_[static_cast<size_t>(index)];
    switch (n.op) {
        case Op::Literal:
            out.From(n.literal);
            return true;
        case Op::Name: {
            const ParamValue* v = params.Find(n.name);
            if (!v) {
                error = "unknown name " + Quoted(n.name);
                return false;
            }
            out.From(*v);
            return true;
        }
        case Op::Neg:
            if (!Eval(n.lhs, params, out, error)) return false;
            if (out.type == ParamType::Int) {
                if (out.i == std::numeric_limits<int32_t>::min()) {
                    error = "integer overflow in '-'";
                    return false;
                }
                out.i = -out.i;
                return true;
            }
            if (out.type == ParamType::Float) {
                out.f = -out.f;
                return true;
            }
            error = "'-' needs a number, not " + Type(out.type);
            return false;
        case Op::Not:
            if (!Eval(n.lhs, params, out, error)) return false;
            if (out.type != ParamType::Bool) {
                error = "'" + std::string(n.spelling) + "' needs a boolean, not " + Type(out.type);
                return false;
            }
            out.b = !out.b;
            return true;
        case Op::And:
        case Op::Or: {
            if (!Eval(n.lhs, params, out, error)) return false;
            for (int side = 0; side < 2; ++side) {
                if (out.type != ParamType::Bool) {
                    error =
                        "'" + std::string(n.spelling) + "' needs booleans, not " + Type(out.type);
                    return false;
                }
                // The right side runs only when the left does not decide.
                if (side == 1 || out.b == (n.op == Op::Or)) return true;
                if (!Eval(n.rhs, params, out, error)) return false;
            }
            return true;
        }
        default: {
            if (!Eval(n.lhs, params, out, error)) return false;
            Val rhs;
            if (!Eval(n.rhs, params, rhs, error)) return false;
            return Apply(n.op, n.spelling, out, rhs, error);
        }
    }
}

std::optional<ParamValue> Expression::Evaluate(const ScenarioParams& params,
                                               std::string& error) const {
    if (root_ < 0) {
        error = "an assignment list has no value";
        return std::nullopt;
    }
    Val v;
    if (!Eval(root_, params, v, error)) return std::nullopt;
    return v.ToParam();
}

std::optional<bool> Expression::EvaluateCondition(const ScenarioParams& params,
                                                  std::string& error) const {
    if (root_ < 0) {
        error = "an assignment list is not a condition";
        return std::nullopt;
    }
    Val v;
    if (!Eval(root_, params, v, error)) return std::nullopt;
    if (v.type != ParamType::Bool) {
        error = "the condition gives " + Type(v.type) + ", not boolean";
        return std::nullopt;
    }
    return v.b;
}

bool Expression::Writes(std::string_view name) const {
    for (const Assignment& a : assignments_)
        if (a.target == name) return true;
    return false;
}

bool Expression::Execute(ScenarioParams& params, std::string& error) const {
    if (kind_ != Kind::Assignments) {
        error = "not an assignment list";
        return false;
    }
    for (const Assignment& a : assignments_) {
        Val v;
        if (!Eval(a.value, params, v, error)) return false;
        if (a.op != Op::Literal) {
            const ParamValue* current = params.Find(a.target);
            if (!current) {
                error = "unknown name " + Quoted(a.target);
                return false;
            }
            Val l;
            l.From(*current);
            if (!Apply(a.op, a.spelling, l, v, error)) return false;
            v = std::move(l);
        }
        ParamValue value = v.ToParam();
        const std::optional<ParamType> target = params.TypeOf(a.target);
        if (target == ParamType::Float && value.Is(ParamType::Int))
            value = ParamValue(static_cast<float>(value.AsInt()));
        // The store logs its own refusal; the caller adds the sheet and line.
        if (!params.Set(a.target, value)) {
            error = !target ? "unknown name " + Quoted(a.target)
                            : Quoted(a.target) + " is " + Type(*target) + ", the value is " +
                                  Type(value.Type());
            return false;
        }
    }
    return true;
}

}  // namespace scenario
