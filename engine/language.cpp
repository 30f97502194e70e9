// SPDX-License-Identifier: MIT
#include "language.h"

#include "ast.h"

#include <QCoreApplication>
#include <QHash>

#include <cmath>

namespace Zorvan {
namespace Language {

namespace {

// Expands the lists of languagetable.h into constant arrays and answers look-ups over them.
// Functions, constants and keywords are found through hash indexes built on first use; operators,
// which need a fixity as well as a spelling, are found by scanning. The Ast functions at the end
// turn a table entry into the tree's code by its position in the array, so the codes must run in
// the order of the lists. The pointers handed out lead into these arrays.
#define ZORVAN_CONSTANT_ENTRY(Id, name, alias, value, format, mathml, description) \
    {name, alias, value, Cn::format, mathml, description},
const Constant constantTable[] = {ZORVAN_CONSTANTS(ZORVAN_CONSTANT_ENTRY)};
#undef ZORVAN_CONSTANT_ENTRY

// The list's format, unary and binary columns are dropped here, so the functions they name need
// not be declared in this file.
#define ZORVAN_OPERATOR_ENTRY(Id, spelling, alternative, printed, fixity, precedence, associativity, \
                              gathers, mathml, format, unary, binary, description, example) \
    {spelling, alternative, printed, Fixity::fixity, precedence, Associativity::associativity, \
     gathers, mathml, description, example},
const Operator operatorTable[] = {ZORVAN_OPERATORS(ZORVAN_OPERATOR_ENTRY)};
#undef ZORVAN_OPERATOR_ENTRY

#define ZORVAN_FUNCTION_ENTRY(Id, name, alias, minArguments, maxArguments, parameters, mathml, \
                              format, unary, binary, description, example) \
    {name, alias, minArguments, maxArguments, parameters, mathml, description, example},
const Function functionTable[] = {ZORVAN_FUNCTIONS(ZORVAN_FUNCTION_ENTRY)};
#undef ZORVAN_FUNCTION_ENTRY

#define ZORVAN_KEYWORD_ENTRY(id, word, syntax, mathml, description, example) \
    {word, syntax, mathml, description, example},
const Keyword keywordTable[] = {ZORVAN_KEYWORDS(ZORVAN_KEYWORD_ENTRY)};
#undef ZORVAN_KEYWORD_ENTRY

// Expanded from the same list as keywordTable, so index i means the same keyword in both arrays.
#define ZORVAN_KEYWORD_KIND(id, ...) Ast::Kind::id,
const Ast::Kind keywordKinds[] = {ZORVAN_KEYWORDS(ZORVAN_KEYWORD_KIND)};
#undef ZORVAN_KEYWORD_KIND

template <typename T, int N>
constexpr int countOf(const T (&)[N])
{
    return N;
}

// Most texts of the table are ASCII and compare without a conversion.
bool is(const QString& word, const char* text)
{
    // An operator without an alternative spelling has null there, which matches no word.
    if (!text)
        return false;
    // One byte of 0x80 or more means UTF-8, which a Latin-1 comparison would misread: the two
    // bytes of "π" would count as two characters.
    for (const char* p = text; *p; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return word == QString::fromUtf8(text);
    }
    return word == QLatin1String(text);
}

} // namespace

Table<Operator> operators() { return {operatorTable, countOf(operatorTable)}; }
Table<Function> functions() { return {functionTable, countOf(functionTable)}; }
Table<Constant> constants() { return {constantTable, countOf(constantTable)}; }
Table<Keyword> keywords() { return {keywordTable, countOf(keywordTable)}; }

QString Function::signature() const
{
    return QString::fromUtf8(name) + QLatin1Char('(') + QString::fromUtf8(parameters) + QLatin1Char(')');
}

namespace {

// Name look-ups run for every name the lexer meets: each table is indexed once, by its names and
// other names, the first entry of a name winning as in a scan of the table.
template <typename T, int N>
QHash<QString, const T*> indexOf(const T (&table)[N], const char* T::*name, const char* T::*alias)
{
    QHash<QString, const T*> index;
    for (const T& entry : table) {
        for (const char* text : {entry.*name, alias ? entry.*alias : nullptr}) {
            const QString key = text ? QString::fromUtf8(text) : QString();
            // A null alias adds no key, and a name already present keeps its earlier entry.
            if (text && !index.contains(key))
                index.insert(key, &entry);
        }
    }
    return index;
}

} // namespace

const Function* findFunction(const QString& name)
{
    // Built by the first call, once even if several threads arrive together. An unknown name
    // yields the default value of a pointer, null.
    static const QHash<QString, const Function*> index
        = indexOf(functionTable, &Function::name, &Function::alias);
    return index.value(name);
}

const Constant* findConstant(const QString& name)
{
    static const QHash<QString, const Constant*> index
        = indexOf(constantTable, &Constant::name, &Constant::alias);
    return index.value(name);
}

const Keyword* findKeyword(const QString& word)
{
    // Keywords have no alias; the cast gives the null a member pointer type, without which the
    // template argument could not be deduced.
    static const QHash<QString, const Keyword*> index
        = indexOf(keywordTable, &Keyword::word, static_cast<const char* Keyword::*>(nullptr));
    return index.value(word);
}

const Operator* findOperator(const QString& spelling, Fixity fixity)
{
    // The fixity decides between entries that share a spelling: "-" is Minus as Infix and Negate
    // as Prefix.
    for (const Operator& o : operatorTable) {
        if (o.fixity == fixity && (is(spelling, o.spelling) || is(spelling, o.alternative)))
            return &o;
    }
    return nullptr;
}

bool isKeyword(const QString& word)
{
    if (findKeyword(word))
        return true;
    // Symbols such as "+" are in the operator table too, but are not words; the first character
    // rules them out before the scan.
    if (word.isEmpty() || !word.at(0).isLetter())
        return false;
    for (const Operator& o : operatorTable) {
        if (is(word, o.spelling))
            return true;
    }
    return false;
}

bool isReservedWord(const QString& word)
{
    return isKeyword(word) || findConstant(word) || findFunction(word);
}

QString description(const char* text)
{
    return QCoreApplication::translate("Zorvan::Language", text);
}

} // namespace Language

namespace Ast {

// The entry must be an element of the table itself, since its distance from the start is the code:
// True, third in the list, gives FirstConstant + 2. A copy of an entry would give a meaningless
// code.
Op opOf(const Language::Constant* entry)
{
    return Op(FirstConstant + int(entry - Language::constants().begin()));
}

Op opOf(const Language::Operator* entry)
{
    return Op(FirstOperator + int(entry - Language::operators().begin()));
}

Op opOf(const Language::Function* entry)
{
    return Op(FirstFunction + int(entry - Language::functions().begin()));
}

const Language::Keyword* keywordEntry(Kind kind)
{
    for (int i = 0; i < Language::countOf(Language::keywordKinds); ++i) {
        if (Language::keywordKinds[i] == kind)
            return &Language::keywordTable[i];
    }
    // Reached for the node kinds that no keyword starts.
    return nullptr;
}

// Leaves `*kind` untouched when the word is no keyword.
bool keywordByName(const QString& word, Kind* kind)
{
    for (int i = 0; i < Language::countOf(Language::keywordKinds); ++i) {
        if (Language::is(word, Language::keywordTable[i].word)) {
            *kind = Language::keywordKinds[i];
            return true;
        }
    }
    return false;
}

Op functionByName(const QString& name)
{
    const Language::Function* f = Language::findFunction(name);
    return f ? opOf(f) : Op::None;
}

Op constantByName(const QString& name)
{
    const Language::Constant* c = Language::findConstant(name);
    return c ? opOf(c) : Op::None;
}

// Gives the main name whichever way the constant was written, so "π" comes back as "pi".
const char* constantName(Op op)
{
    const Language::Constant* c = constantEntry(op);
    return c ? c->name : nullptr;
}

} // namespace Ast
} // namespace Zorvan
