// SPDX-License-Identifier: MIT
#ifndef ZORVAN_LANGUAGETABLE_H
#define ZORVAN_LANGUAGETABLE_H

// The formula language, declared once. Every part of the engine that knows a word or a symbol
// of the language (the lexer, the parser, the printer, the MathML reader and writer, the type
// checker, the simplifier and the interpreter) reads it from these lists, expanded where it is
// needed: the tree's operator codes (ast.h), the public table (language.cpp) and the numeric
// functions (interpreter.cpp).
//
// A new entry is one line here; the round-trip test of the language table then checks that it
// parses, prints and goes through MathML, and the interpreter will not compile until the
// functions named in the line exist.

// X(Id, name, alias, value, format, mathml, description)
// Id is the tree's operator code (Ast::Op::Id); format a Cn::ValueFormat; mathml the empty
// element that stands for the constant.
#define ZORVAN_CONSTANTS(X) \
    X(Pi,    "pi",    "\xCF\x80", M_PI,     Real,    "pi",           "The ratio of a circle's circumference to its diameter") \
    X(E,     "e",     nullptr,    M_E,      Real,    "exponentiale", "Euler's number, the base of the natural logarithm") \
    X(True,  "true",  nullptr,    1.,       Boolean, "true",         "The truth value true") \
    X(False, "false", nullptr,    0.,       Boolean, "false",        "The truth value false") \
    X(Inf,   "inf",   nullptr,    HUGE_VAL, Real,    "infinity",     "Positive infinity") \
    X(NaN,   "nan",   nullptr,    NAN,      Real,    "notanumber",   "Not a number, the value of an undefined result")

// X(Id, spelling, alternative, printed, fixity, precedence, associativity, gathers, mathml,
//   format, unary, binary, description, example)
// printed: the text the printer writes (around the operand for prefix forms); gathers: a chain of
// the operator is one n-ary node; format: the rule for the result's number format (see
// Language::FormatRule); unary, binary: the interpreter's functions, or nullptr.
#define ZORVAN_OPERATORS(X) \
    X(Plus,      "+",   nullptr, "+",     Infix,   SumLevel,        Left,  true,  "plus",      Arguments, nullptr,   fPlus,   "Addition; vectors add element-wise",                 "x + 1") \
    X(Minus,     "-",   nullptr, "-",     Infix,   SumLevel,        Left,  false, "minus",     Arguments, nullptr,   fMinus,  "Subtraction; vectors subtract element-wise",         "x - 1") \
    X(Negate,    "-",   nullptr, "-",     Prefix,  SignLevel,       Right, false, "minus",     Arguments, fNegate,   nullptr, "Negation: -x^2 is -(x^2)",                           "-x") \
    X(Times,     "*",   nullptr, "*",     Infix,   ProductLevel,    Left,  true,  "times",     Arguments, nullptr,   fTimes,  "Multiplication, also written without * after a number or ')': 2x", "2*x") \
    X(Divide,    "/",   nullptr, "/",     Infix,   ProductLevel,    Left,  false, "divide",    Real,      nullptr,   fDivide, "Division",                                           "x / 2") \
    X(Power,     "^",   "**",    "^",     Infix,   PowerLevel,      Right, false, "power",     Power,     nullptr,   power,   "Power, right associative: 2^3^2 is 2^9",             "x^2") \
    X(Factorial, "!",   nullptr, "!",     Postfix, PostfixLevel,    Left,  false, "factorial", Arguments, factorial, nullptr, "Factorial, the gamma function for non-integers",     "n!") \
    X(Eq,        "=",   nullptr, "=",     Infix,   ComparisonLevel, None,  false, "eq",        Boolean,   nullptr,   fEq,     "Equal; a top-level = makes the formula an equation", "x = 1") \
    X(Neq,       "!=",  nullptr, "!=",    Infix,   ComparisonLevel, None,  false, "neq",       Boolean,   nullptr,   fNeq,    "Not equal",                                          "x != 1") \
    X(Lt,        "<",   nullptr, "<",     Infix,   ComparisonLevel, None,  false, "lt",        Boolean,   nullptr,   fLt,     "Less than",                                          "x < 1") \
    X(Leq,       "<=",  nullptr, "<=",    Infix,   ComparisonLevel, None,  false, "leq",       Boolean,   nullptr,   fLeq,    "Less than or equal",                                 "x <= 1") \
    X(Gt,        ">",   nullptr, ">",     Infix,   ComparisonLevel, None,  false, "gt",        Boolean,   nullptr,   fGt,     "Greater than",                                       "x > 1") \
    X(Geq,       ">=",  nullptr, ">=",    Infix,   ComparisonLevel, None,  false, "geq",       Boolean,   nullptr,   fGeq,    "Greater than or equal",                              "x >= 1") \
    X(And,       "and", nullptr, " and ", Infix,   AndLevel,        Left,  false, "and",       Boolean,   nullptr,   fAnd,    "True when both operands are true",                   "x > 0 and x < 1") \
    X(Or,        "or",  nullptr, " or ",  Infix,   OrLevel,         Left,  false, "or",        Boolean,   nullptr,   fOr,     "True when either operand is true",                   "x < 0 or x > 1") \
    X(Xor,       "xor", nullptr, " xor ", Infix,   OrLevel,         Left,  false, "xor",       Boolean,   nullptr,   fXor,    "True when exactly one operand is true",              "x < 0 xor y < 0") \
    X(Not,       "not", nullptr, "not ",  Prefix,  NotLevel,        Right, false, "not",       Boolean,   fNot,      nullptr, "True when the operand is false",                     "not x > 1")

// X(Id, name, alias, minArguments, maxArguments, parameters, mathml, format, unary, binary,
//   description, example)
// maxArguments -1: no upper limit (the binary function folds the arguments from the left);
// mathml nullptr: written as <apply><ci>name</ci>...</apply>.
#define ZORVAN_FUNCTIONS(X) \
    X(Sin,         "sin",       nullptr,  1, 1,  "x",         "sin",       Real,      fSin,      nullptr, "Sine of an angle in radians",                        "sin(pi/2)") \
    X(Cos,         "cos",       nullptr,  1, 1,  "x",         "cos",       Real,      fCos,      nullptr, "Cosine of an angle in radians",                      "cos(pi)") \
    X(Tan,         "tan",       nullptr,  1, 1,  "x",         "tan",       Real,      fTan,      nullptr, "Tangent of an angle in radians",                     "tan(pi/4)") \
    X(Cot,         "cot",       nullptr,  1, 1,  "x",         "cot",       Real,      fCot,      nullptr, "Cotangent, 1/tan(x)",                                "cot(1)") \
    X(Sec,         "sec",       nullptr,  1, 1,  "x",         "sec",       Real,      fSec,      nullptr, "Secant, 1/cos(x)",                                   "sec(0)") \
    X(Csc,         "csc",       nullptr,  1, 1,  "x",         "csc",       Real,      fCsc,      nullptr, "Cosecant, 1/sin(x)",                                 "csc(1)") \
    X(Asin,        "asin",      "arcsin", 1, 1,  "x",         "arcsin",    Real,      fAsin,     nullptr, "Inverse sine, in radians",                           "asin(1)") \
    X(Acos,        "acos",      "arccos", 1, 1,  "x",         "arccos",    Real,      fAcos,     nullptr, "Inverse cosine, in radians",                         "acos(0)") \
    X(Atan,        "atan",      "arctan", 1, 1,  "x",         "arctan",    Real,      fAtan,     nullptr, "Inverse tangent, in radians",                        "atan(1)") \
    X(Sinh,        "sinh",      nullptr,  1, 1,  "x",         "sinh",      Real,      fSinh,     nullptr, "Hyperbolic sine",                                    "sinh(1)") \
    X(Cosh,        "cosh",      nullptr,  1, 1,  "x",         "cosh",      Real,      fCosh,     nullptr, "Hyperbolic cosine",                                  "cosh(1)") \
    X(Tanh,        "tanh",      nullptr,  1, 1,  "x",         "tanh",      Real,      fTanh,     nullptr, "Hyperbolic tangent",                                 "tanh(1)") \
    X(Asinh,       "asinh",     nullptr,  1, 1,  "x",         "arcsinh",   Real,      fAsinh,    nullptr, "Inverse hyperbolic sine",                            "asinh(1)") \
    X(Acosh,       "acosh",     nullptr,  1, 1,  "x",         "arccosh",   Real,      fAcosh,    nullptr, "Inverse hyperbolic cosine",                          "acosh(2)") \
    X(Atanh,       "atanh",     nullptr,  1, 1,  "x",         "arctanh",   Real,      fAtanh,    nullptr, "Inverse hyperbolic tangent",                         "atanh(0.5)") \
    X(Exp,         "exp",       nullptr,  1, 1,  "x",         "exp",       Real,      fExp,      nullptr, "The exponential function, e to the power x",         "exp(1)") \
    X(Ln,          "ln",        nullptr,  1, 1,  "x",         "ln",        Real,      fLn,       nullptr, "Natural logarithm",                                  "ln(e)") \
    X(Log,         "log",       nullptr,  1, 1,  "x",         "log",       Real,      fLog,      nullptr, "Logarithm to base 10",                               "log(100)") \
    X(Sqrt,        "sqrt",      nullptr,  1, 1,  "x",         "root",      Real,      fSqrt,     nullptr, "Square root",                                        "sqrt(2)") \
    X(Root,        "root",      nullptr,  2, 2,  "x, n",      "root",      Real,      nullptr,   root,    "Real n-th root, negative for odd n and negative x",  "root(-8, 3)") \
    X(Abs,         "abs",       nullptr,  1, 1,  "x",         "abs",       Arguments, fAbs,      nullptr, "Absolute value",                                     "abs(1 - 3)") \
    X(Sign,        "sign",      nullptr,  1, 1,  "x",         nullptr,     Integer,   fSign,     nullptr, "The sign of x: -1, 0 or 1",                          "sign(-3)") \
    X(Floor,       "floor",     nullptr,  1, 1,  "x",         "floor",     Integer,   fFloor,    nullptr, "The largest integer not above x",                    "floor(2.5)") \
    X(Ceil,        "ceil",      nullptr,  1, 1,  "x",         "ceiling",   Integer,   fCeil,     nullptr, "The smallest integer not below x",                   "ceil(2.5)") \
    X(Round,       "round",     nullptr,  1, 1,  "x",         nullptr,     Integer,   fRound,    nullptr, "The nearest integer, halves away from zero",         "round(2.5)") \
    X(Min,         "min",       nullptr,  1, -1, "a, b, ...", "min",       Arguments, nullptr,   fMin,    "The smallest of the arguments",                      "min(4, 1, 3)") \
    X(Max,         "max",       nullptr,  1, -1, "a, b, ...", "max",       Arguments, nullptr,   fMax,    "The largest of the arguments",                       "max(4, 1, 3)") \
    X(Mod,         "mod",       nullptr,  2, 2,  "a, b",      nullptr,     Arguments, nullptr,   fMod,    "Remainder of a/b with the sign of b; NaN for b = 0", "mod(7, 3)") \
    X(FactorialFn, "factorial", nullptr,  1, 1,  "n",         nullptr,     Arguments, factorial, nullptr, "Factorial, the gamma function for non-integers",     "factorial(5)")

// X(Kind, word, syntax, mathml, description, example)
// Kind is the tree node the keyword starts (Ast::Kind::Kind).
#define ZORVAN_KEYWORDS(X) \
    X(Vector,    "vector",    "vector {a, b, ...}",                      "vector",    "A vector of its components",                                "vector {1, 2}") \
    X(Piecewise, "piecewise", "piecewise { c1 ? v1, c2 ? v2, ? other }", "piecewise", "The value of the first branch whose condition holds",      "piecewise { x < 0 ? -x, ? x }") \
    X(Sum,       "sum",       "sum(body : k=a..b)",                      "sum",       "Sum of the body for k from a to b in steps of 1",           "sum(k^2 : k=1..10)") \
    X(Product,   "product",   "product(body : k=a..b)",                  "product",   "Product of the body for k from a to b in steps of 1",       "product(k : k=1..5)") \
    X(Diff,      "diff",      "diff(body : x)",                          "diff",      "The derivative of the body by x, as a function of x",       "diff(x^2 : x)")

#endif
