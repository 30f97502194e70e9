#ifndef ZORVAN_LANGUAGE_H
#define ZORVAN_LANGUAGE_H

// The formula language as data: its operators, built-in functions, constants and keywords, each
// with its spelling, its MathML name, a one-line description and an example formula that parses.
// The engine itself reads these same entries, so a catalogue built from them (an editor's list
// of operators, a help page) always matches what the engine accepts.

#include <Zorvan/cn.h>
#include <Zorvan/zorvanexport.h>

#include <QString>

namespace Zorvan {
namespace Language {

// Binding levels, loosest first: an operator of a higher level binds tighter than one of a
// lower level. A lambda's body and a declaration's value are at LambdaLevel; names, numbers and
// calls are at PrimaryLevel.
enum Precedence : unsigned char {
    LambdaLevel,
    OrLevel,
    AndLevel,
    NotLevel,
    ComparisonLevel,
    SumLevel,
    ProductLevel,
    SignLevel,
    PowerLevel,
    PostfixLevel,
    PrimaryLevel
};

enum class Fixity : unsigned char { Infix, Prefix, Postfix };

// None: the operator does not chain (`1 < 2 < 3` is an error).
enum class Associativity : unsigned char { Left, Right, None };

// Texts are UTF-8; descriptions are in English, translated by description().
struct Operator
{
    const char* spelling;    // as written: "+", "<=", "and"
    const char* alternative; // another spelling read the same ("**" for "^"), or null
    const char* printed;     // what the printer writes for it, spaces included: " and "
    Fixity fixity;
    Precedence precedence;
    Associativity associativity;
    bool gathers;            // a chain a+b+c is one operation of all its operands
    const char* mathml;      // the content MathML element: "plus"
    const char* description;
    const char* example;     // a formula that uses the operator
};

struct Function
{
    const char* name;       // "sin"
    const char* alias;      // another name read the same ("arcsin" for "asin"), or null
    int minArguments;
    int maxArguments;       // -1: any number from minArguments on
    const char* parameters; // "x", "x, n", "a, b, ..."
    const char* mathml;     // the content MathML element, or null: <apply><ci>name</ci>...
    const char* description;
    const char* example;    // a formula that calls the function

    ZORVAN_EXPORT QString signature() const; // "root(x, n)"
};

struct Constant
{
    const char* name;       // "pi"
    const char* alias;      // another name of the same constant ("π"), or null
    double value;
    Cn::ValueFormat format;
    const char* mathml;     // the empty content MathML element: "pi"
    const char* description;
};

// The words that start a form of their own: vector, piecewise, sum, product, diff.
struct Keyword
{
    const char* word;
    const char* syntax;     // the form with placeholders: "sum(body : k=a..b)"
    const char* mathml;
    const char* description;
    const char* example;
};

// A read-only view of one of the tables.
template <typename T>
class Table
{
public:
    constexpr Table(const T* first, int count) : m_first(first), m_count(count) {}
    const T* begin() const { return m_first; }
    const T* end() const { return m_first + m_count; }
    int size() const { return m_count; }
    const T& operator[](int i) const { return m_first[i]; }

private:
    const T* m_first;
    int m_count;
};

ZORVAN_EXPORT Table<Operator> operators();
ZORVAN_EXPORT Table<Function> functions();
ZORVAN_EXPORT Table<Constant> constants();
ZORVAN_EXPORT Table<Keyword> keywords();

// Look-ups by name, aliases included; null when there is no such entry.
ZORVAN_EXPORT const Function* findFunction(const QString& name);
ZORVAN_EXPORT const Constant* findConstant(const QString& name);
ZORVAN_EXPORT const Keyword* findKeyword(const QString& word);
// The operator written `spelling` in the given position (`-` is both Infix and Prefix).
ZORVAN_EXPORT const Operator* findOperator(const QString& spelling, Fixity fixity);

// Keywords and the operators that are words (and, or, xor, not).
ZORVAN_EXPORT bool isKeyword(const QString& word);
// The words that cannot name a variable: keywords, word operators, constants and functions.
ZORVAN_EXPORT bool isReservedWord(const QString& word);

// A description of the table in the user's language.
ZORVAN_EXPORT QString description(const char* text);

} // namespace Language
} // namespace Zorvan

#endif
