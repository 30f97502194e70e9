// SPDX-License-Identifier: MIT
#ifndef ZORVAN_LANGUAGE_H
#define ZORVAN_LANGUAGE_H

#include <Zorvan/cn.h>
#include <Zorvan/zorvanexport.h>

#include <QString>

namespace Zorvan {
/**
 * The formula language as data: its operators, built-in functions, constants and keywords, each
 * with its spelling, its MathML name, a one-line description and an example formula that parses.
 * The engine itself reads these same entries, so a catalogue built from them (an editor's list
 * of operators, a help page) always matches what the engine accepts. The tables are constant
 * and live as long as the program: any thread may read them, and nothing they hand out is to be
 * freed.
 */
namespace Language {

/// Binding levels, loosest first: an operator of a higher level binds tighter than one of a
/// lower level. A lambda's body and a declaration's value are at LambdaLevel; names, numbers and
/// calls are at PrimaryLevel.
enum Precedence : unsigned char {
    LambdaLevel,     //!< the body of a lambda, the value of a declaration
    OrLevel,         //!< or, xor
    AndLevel,        //!< and
    NotLevel,        //!< not
    ComparisonLevel, //!< `=`, `<`, `<=` and the other comparisons
    SumLevel,        //!< `+`, `-`
    ProductLevel,    //!< `*`, `/`
    SignLevel,       //!< a leading `-`
    PowerLevel,      //!< `^`
    PostfixLevel,    //!< `!`
    PrimaryLevel     //!< names, numbers, calls and brackets
};

/// Where an operator stands beside its operands.
enum class Fixity : unsigned char {
    Infix,  //!< between two operands: `a + b`
    Prefix, //!< before its operand: `-a`
    Postfix //!< after its operand: `n!`
};

/// How a chain of operators of one level groups.
enum class Associativity : unsigned char {
    Left,  //!< `a - b - c` is `(a - b) - c`
    Right, //!< `a ^ b ^ c` is `a ^ (b ^ c)`
    None   //!< the operator does not chain (`1 < 2 < 3` is an error)
};

/// An operator of the language. Texts are UTF-8; descriptions are in English, translated by
/// description().
struct Operator
{
    const char* spelling;        //!< as written: "+", "<=", "and"
    const char* alternative;     //!< another spelling read the same ("**" for "^"), or null
    const char* printed;         //!< what the printer writes for it, spaces included: " and "
    Fixity fixity;               //!< where it stands beside its operands
    Precedence precedence;       //!< how tightly it binds
    Associativity associativity; //!< how a chain of it groups
    bool gathers;                //!< a chain a+b+c is one operation of all its operands
    const char* mathml;          //!< the content MathML element: "plus"
    const char* description;     //!< a one-line description, in English
    const char* example;         //!< a formula that uses the operator
};

/// A built-in function of the language. Texts are UTF-8, as for Operator.
struct Function
{
    const char* name;        //!< "sin"
    const char* alias;       //!< another name read the same ("arcsin" for "asin"), or null
    int minArguments;        //!< the fewest arguments a call takes
    int maxArguments;        //!< the most arguments a call takes; -1: any number from minArguments on
    const char* parameters;  //!< "x", "x, n", "a, b, ..."
    const char* mathml;      //!< the content MathML element, or null: `<apply><ci>name</ci>...`
    const char* description; //!< a one-line description, in English
    const char* example;     //!< a formula that calls the function

    /// The name with the parameters: "root(x, n)".
    ZORVAN_EXPORT QString signature() const;
};

/// A named constant of the language. Texts are UTF-8, as for Operator.
struct Constant
{
    const char* name;        //!< "pi"
    const char* alias;       //!< another name of the same constant ("π"), or null
    double value;            //!< the value
    Cn::ValueFormat format;  //!< the number format of the value
    const char* mathml;      //!< the empty content MathML element: "pi"
    const char* description; //!< a one-line description, in English
};

/// A word that starts a form of its own: vector, piecewise, sum, product, diff. Texts are
/// UTF-8, as for Operator.
struct Keyword
{
    const char* word;        //!< the keyword
    const char* syntax;      //!< the form with placeholders: "sum(body : k=a..b)"
    const char* mathml;      //!< the content MathML element
    const char* description; //!< a one-line description, in English
    const char* example;     //!< a formula that uses the keyword
};

/// A read-only view of one of the tables; it does not own the entries.
template <typename T>
class Table
{
public:
    /// A view of `count` entries from `first`.
    constexpr Table(const T* first, int count) : m_first(first), m_count(count) {}
    /// The first entry, for range-based for loops.
    const T* begin() const { return m_first; }
    /// Past the last entry.
    const T* end() const { return m_first + m_count; }
    /// The number of entries.
    int size() const { return m_count; }
    /// Entry `i`, which must lie in [0, size()); unchecked.
    const T& operator[](int i) const { return m_first[i]; }

private:
    const T* m_first;
    int m_count;
};

/// Every operator of the language.
ZORVAN_EXPORT Table<Operator> operators();
/// Every built-in function.
ZORVAN_EXPORT Table<Function> functions();
/// Every named constant.
ZORVAN_EXPORT Table<Constant> constants();
/// Every keyword.
ZORVAN_EXPORT Table<Keyword> keywords();

/// The function called `name`, aliases included; null when there is no such function.
ZORVAN_EXPORT const Function* findFunction(const QString& name);
/// The constant called `name`, aliases included; null when there is no such constant.
ZORVAN_EXPORT const Constant* findConstant(const QString& name);
/// The keyword `word`; null when it is none.
ZORVAN_EXPORT const Keyword* findKeyword(const QString& word);
/// The operator written `spelling` in the given position (`-` is both Infix and Prefix),
/// alternative spellings included; null when there is no such operator.
ZORVAN_EXPORT const Operator* findOperator(const QString& spelling, Fixity fixity);

/// True for keywords and the operators that are words (and, or, xor, not).
ZORVAN_EXPORT bool isKeyword(const QString& word);
/// True for the words that cannot name a variable: keywords, word operators, constants and
/// functions.
ZORVAN_EXPORT bool isReservedWord(const QString& word);

/// A description of the tables (`text` is one of their description fields) in the user's
/// language, as the installed translations give it; the English text where none does.
ZORVAN_EXPORT QString description(const char* text);

} // namespace Language
} // namespace Zorvan

#endif
