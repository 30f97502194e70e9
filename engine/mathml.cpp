// SPDX-License-Identifier: MIT
#include "mathml.h"
#include "enginelimits.h"
#include "expression.h"
#include "printer.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <memory>
#include <vector>

namespace Zorvan {

using Ast::Kind;
using Ast::Node;
using Ast::NodePtr;
using Ast::Op;

namespace {

// The content MathML element of an operator or built-in function, or null when it has none.
const char* elementName(Op op)
{
    if (const Language::Operator* o = Ast::operatorEntry(op))
        return o->mathml;
    if (const Language::Function* f = Ast::functionEntry(op))
        return f->mathml;
    return nullptr;
}

// The first operator or function of the table written as the element `name`, or Op::None. Where
// entries share an element (minus, root, factorial), the reader tells them apart by what the
// element is applied to.
Op elementOp(const QString& name)
{
    // Operators are searched before functions and the first match wins, so an element shared by
    // several entries gives only the earliest of them. applyOperator() therefore settles minus and
    // root by hand before it calls this.
    for (const Language::Operator& o : Language::operators()) {
        if (name == QLatin1String(o.mathml))
            return Ast::opOf(&o);
    }
    for (const Language::Function& f : Language::functions()) {
        // Functions without an element of their own are skipped here. They travel as a <ci> head
        // holding their name instead.
        if (f.mathml && name == QLatin1String(f.mathml))
            return Ast::opOf(&f);
    }
    return Op::None;
}

// The element of a constant. An operator without a constant entry falls back to the element of
// NaN, so the writer has a name to emit in that case too.
const char* constantElement(Op op)
{
    const Language::Constant* c = Ast::constantEntry(op);
    return (c ? c : Ast::constantEntry(Op::NaN))->mathml;
}

// The entry is dereferenced unchecked, so pass only kinds that have a keyword entry. The callers
// here use Vector, Piecewise, Sum, Product and Diff.
const char* keywordElement(Kind kind)
{
    return Ast::keywordEntry(kind)->mathml;
}

bool isElement(const QString& name, Kind kind)
{
    return name == QLatin1String(keywordElement(kind));
}

bool isElement(const QString& name, Op op)
{
    return name == QLatin1String(elementName(op));
}

// Walks an expression tree and emits one element per node or construct, recursing through node().
// The XML goes straight into the string given to the constructor, which must outlive the writer.
// The element order chosen here has to stay in step with what Reader accepts.
class Writer
{
public:
    explicit Writer(QString* out) : m_xml(out) {}

    void write(const Node* n)
    {
        m_xml.writeStartElement(QStringLiteral("math"));
        node(n);
        m_xml.writeEndElement();
    }

private:
    // An empty element closes itself, so it takes no end(). Each start() needs exactly one end()
    // on every path, or the elements that follow nest wrongly.
    void empty(const char* name) { m_xml.writeEmptyElement(QLatin1String(name)); }
    void start(const char* name) { m_xml.writeStartElement(QLatin1String(name)); }
    void end() { m_xml.writeEndElement(); }
    void ci(const QString& name) { m_xml.writeTextElement(QStringLiteral("ci"), name); }
    void bvar(const QString& name)
    {
        start("bvar");
        ci(name);
        end();
    }
    // `from` lets chain() skip the first operand, which it has already written at the innermost
    // level.
    void children(const Node* n, int from = 0)
    {
        for (int i = from; i < n->children.size(); ++i)
            node(n->children[i].get());
    }

    void node(const Node* n);
    void number(const Node* n);
    void apply(const Node* n);
    void chain(const Node* n);

    QXmlStreamWriter m_xml;
};

void Writer::node(const Node* n)
{
    switch (n->kind) {
    case Kind::Number:
        return number(n);
    case Kind::Constant:
        return empty(constantElement(n->op));
    case Kind::Name:
        return ci(n->name);
    case Kind::Apply:
        return apply(n);
    case Kind::Call:
        // A call puts the function's name in a <ci> head, followed by the arguments.
        // Reader::applyOperator() turns such a head back into a call unless the name belongs to a
        // built-in function.
        start("apply");
        ci(n->name);
        children(n);
        return end();
    case Kind::Lambda:
        start("lambda");
        for (const QString& name : n->bvars)
            bvar(name);
        children(n);
        return end();
    case Kind::Declaration:
        start("declare");
        ci(n->name);
        children(n);
        return end();
    case Kind::Vector:
        start(keywordElement(Kind::Vector));
        children(n);
        return end();
    case Kind::Piecewise:
        start(keywordElement(Kind::Piecewise));
        children(n);
        return end();
    // The tree keeps the condition in child 0 and the value in child 1, while MathML puts the
    // value first. The two are swapped here and swapped back in Reader::piecewise().
    case Kind::Piece:
        start("piece");
        if (n->children.size() == 2) {
            node(n->children[1].get());
            node(n->children[0].get());
        }
        return end();
    case Kind::Otherwise:
        start("otherwise");
        children(n);
        return end();
    // The children are body, lower limit, upper limit, and the body is written last because
    // qualifiers precede arguments. For the sum of i^2 from 1 to 10, children {i^2, 1, 10} come
    // out as bvar i, lowlimit 1, uplimit 10, then i^2.
    case Kind::Sum:
    case Kind::Product:
        start("apply");
        empty(keywordElement(n->kind));
        bvar(n->name);
        if (n->children.size() == 3) {
            start("lowlimit");
            node(n->children[1].get());
            end();
            start("uplimit");
            node(n->children[2].get());
            end();
            node(n->children[0].get());
        }
        return end();
    case Kind::Diff:
        start("apply");
        empty(keywordElement(Kind::Diff));
        bvar(n->name);
        children(n);
        return end();
    }
}

// Integers carry type="integer", reals in exponent form are written as e-notation.
void Writer::number(const Node* n)
{
    const double v = n->value;
    // Booleans are numbers in the tree but constants in MathML: 0 becomes the false element and
    // any other value the true one. This test comes first so that they never reach the <cn> code
    // below.
    if (n->format == Cn::Boolean)
        return empty(constantElement(v != 0. ? Op::True : Op::False));
    if (std::isnan(v))
        return empty(constantElement(Op::NaN));
    // An infinity has no digits to put in a <cn>. The negative one is written as the negation of
    // the infinity constant, so it reads back as an operator applied to a constant, not as a
    // number.
    if (std::isinf(v)) {
        if (v > 0)
            return empty(constantElement(Op::Inf));
        start("apply");
        empty(elementName(Op::Negate));
        empty(constantElement(Op::Inf));
        return end();
    }
    const QString text = printNumber(v, n->format);
    start("cn");
    const int e = text.indexOf(QLatin1Char('e'));
    // Integer is tested before the exponent, so an integer printed with an `e` is still written
    // whole under type="integer". The reader accepts that, since it parses the text as a double
    // and only asks that the value has no fraction.
    if (n->format == Cn::Integer) {
        m_xml.writeAttribute(QStringLiteral("type"), QStringLiteral("integer"));
        m_xml.writeCharacters(text);
    } else if (e >= 0) {
        // The text is split around the `e`: 2.5e-7 gives 2.5, <sep/>, -7. Reader::number() joins
        // the two halves with an `e` again.
        m_xml.writeAttribute(QStringLiteral("type"), QStringLiteral("e-notation"));
        m_xml.writeCharacters(text.left(e));
        empty("sep");
        m_xml.writeCharacters(text.mid(e + 1));
    } else {
        m_xml.writeCharacters(text);
    }
    end();
}

// A chain `a - b + c - ...` is written along its first operands, without recursing into them;
// a link of `and`, `or` or `xor` over a link of the same operator joins its n-ary element,
// which reads back as the same chain.
void Writer::chain(const Node* n)
{
    // The spine runs from the outermost link to the innermost. For a - b + c it holds the plus
    // node and then the minus node, whose first operand is a. Keeping it in a vector makes the
    // stack use independent of the length of the chain.
    std::vector<const Node*> spine{n};
    while (Ast::isChainLink(spine.back()->children[0].get()))
        spine.push_back(spine.back()->children[0].get());
    // Tells whether link i shares the element of the link around it. For (a and b) and c the inner
    // link is joined, giving one <and/> applied to a, b, c. Minus must not be joined this way, as
    // the reader takes at most two operands for it.
    auto joined = [&](size_t i) {
        const Op o = spine[i]->op;
        return i > 0 && spine[i - 1]->op == o && (o == Op::And || o == Op::Or || o == Op::Xor);
    };
    // All the opening tags come first, outermost first, because the leftmost operand sits inside
    // every one of them.
    for (size_t i = 0; i < spine.size(); ++i) {
        if (!joined(i)) {
            start("apply");
            empty(elementName(spine[i]->op));
        }
    }
    node(spine.back()->children[0].get());
    // Going back outwards, each link adds its remaining operands and closes its element if it
    // opened one. For a - b + c this writes b, closes the minus, writes c and closes the plus. The
    // test with i-- visits index 0 and stops without the unsigned counter going below it.
    for (size_t i = spine.size(); i-- > 0;) {
        children(spine[i], 1);
        if (!joined(i))
            end();
    }
}

void Writer::apply(const Node* n)
{
    // A lone link takes the ordinary path below; chain() is for two or more in a row. The check
    // relies on a chain link having a first child.
    if (Ast::isChainLink(n) && Ast::isChainLink(n->children[0].get()))
        return chain(n);
    start("apply");
    // Child 0 is the radicand and child 1 the degree, but <degree> is a qualifier and must precede
    // the argument. The cube root of 8 is written as root, degree 3, then 8.
    if (n->op == Op::Root && n->children.size() == 2) {
        empty(elementName(Op::Root));
        start("degree");
        node(n->children[1].get());
        end();
        node(n->children[0].get());
        return end();
    }
    if (const char* name = elementName(n->op)) {
        empty(name);
    } else {
        // A function without an element is written by name as a <ci> head, which applyOperator()
        // looks up among the built-in functions. The question mark stands in when the operator is
        // in neither table.
        const Language::Function* function = Ast::functionEntry(n->op);
        ci(QLatin1String(function ? function->name : "?"));
    }
    children(n);
    end();
}

// The reader first turns the XML into a small element tree (without recursion, with a depth
// limit), then turns that into an expression tree.
struct XmlElement
{
    QString name;
    QString type;                // the type attribute of <cn>
    // There is always one more text than there are children: texts[i] stands before child i. In
    // 1.5<sep/>7 the texts are 1.5 and 7.
    QStringList texts;           // text before the first child, between children, after the last
    std::vector<std::unique_ptr<XmlElement>> children;
    qint64 line = 0;
    int position = 0; // where its start tag stands in the text, and its length
    int length = 0;
};

// The reading loop keeps its own stack, but node() and the destruction of nested XmlElements
// recurse, and this limit bounds both.
constexpr int MaxXmlDepth = Limits::XmlNesting;

// Converts one text and is used for one run only, since m_error is not reset. The conversion
// methods return null on failure, having recorded the reason through fail(), and their callers
// pass the null up without building anything from it.
class Reader
{
public:
    ParseResult run(const QString& mathml);

private:
    // Only the first error is kept, so the innermost cause survives when callers further up fail
    // as well. It returns null so that a caller can report and return in one statement.
    NodePtr fail(const QString& message, int position = -1, int length = 0)
    {
        if (m_error.message.isEmpty())
            m_error = Diagnostic(message, position, length);
        return nullptr;
    }
    NodePtr fail(const QString& message, const XmlElement& at)
    {
        return fail(message, at.position, at.length);
    }
    // The message is a translation key in which %1 is the element name and %2 its line. It is
    // translated here at run time, which is why callers wrap the literal in QT_TRANSLATE_NOOP with
    // the QCoreApplication context that tr() looks in.
    NodePtr fail(const XmlElement& e, const char* message)
    {
        return fail(QCoreApplication::tr(message).arg(e.name).arg(e.line), e);
    }
    std::unique_ptr<XmlElement> read(const QString& mathml, QStringList* comments);
    NodePtr node(const XmlElement& e);
    NodePtr number(const XmlElement& e);
    NodePtr name(const XmlElement& e);
    NodePtr apply(const XmlElement& e);
    NodePtr applyOperator(const XmlElement& head, QVector<NodePtr> args, const NodePtr& degree,
                          const NodePtr& logbase);
    NodePtr lambda(const XmlElement& e);
    NodePtr declare(const XmlElement& e);
    NodePtr piecewise(const XmlElement& e);
    bool bvarName(const XmlElement& e, QString* name);
    NodePtr single(const XmlElement& e);

    Diagnostic m_error;
};

std::unique_ptr<XmlElement> Reader::read(const QString& mathml, QStringList* comments)
{
    QXmlStreamReader xml(mathml);
    // A nameless holder above the root element. It stays at the bottom of the stack, so
    // stack.back() is valid even for what stands outside the root.
    auto document = std::make_unique<XmlElement>();
    document->texts.append(QString());
    std::vector<XmlElement*> stack{document.get()};
    while (!xml.atEnd()) {
        // The offset before readNext() is where the next token begins, so the difference after the
        // call is the length of the start tag. Diagnostics use this pair to mark the tag.
        const qint64 before = xml.characterOffset();
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The stack also counts the holder, so the root element is level 1 and exactly
            // MaxXmlDepth levels are allowed. With a limit of 3, the fourth nested element finds
            // four entries on the stack and is refused.
            if (int(stack.size()) > MaxXmlDepth) {
                fail(QCoreApplication::tr("The MathML is too deeply nested (more than %1 levels)").arg(MaxXmlDepth),
                     int(before), int(xml.characterOffset() - before));
                return nullptr;
            }
            auto e = std::make_unique<XmlElement>();
            e->name = xml.name().toString();
            e->type = xml.attributes().value(QLatin1String("type")).toString();
            e->texts.append(QString());
            e->line = xml.lineNumber();
            e->position = int(before);
            e->length = int(xml.characterOffset() - before);
            // The plain pointer stays valid after the move and while the parent's vector grows,
            // because the vector holds unique_ptrs and the elements themselves do not move.
            XmlElement* raw = e.get();
            stack.back()->children.push_back(std::move(e));
            // Opens the slot for the text that follows this child, which keeps texts one longer
            // than children.
            stack.back()->texts.append(QString());
            stack.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Text may arrive in several pieces, for example around a comment, so it is appended
            // to the current slot and not assigned.
            stack.back()->texts.last() += xml.text();
            break;
        case QXmlStreamReader::Comment:
            // Comments go directly into the caller's result, so those read before an error are
            // kept with it.
            comments->append(xml.text().toString().trimmed());
            break;
        default:
            break;
        }
    }
    // The loop also ends on malformed or truncated XML, because atEnd() turns true after an error.
    // The tree is then incomplete and must not be handed on.
    if (xml.hasError()) {
        fail(QCoreApplication::tr("Invalid MathML at line %1, column %2: %3")
                 .arg(xml.lineNumber()).arg(xml.columnNumber()).arg(xml.errorString()),
             int(xml.characterOffset()));
        return nullptr;
    }
    return document;
}

ParseResult Reader::run(const QString& mathml)
{
    ParseResult result;
    // Checked before any parsing so that the work is bounded. The diagnostic marks just the part
    // beyond the limit.
    if (mathml.size() > MaxFormulaLength) {
        result.add(Diagnostic(QCoreApplication::tr("The formula is too long (more than %1 characters)").arg(MaxFormulaLength),
                              MaxFormulaLength, mathml.size() - MaxFormulaLength));
        return result;
    }
    std::unique_ptr<XmlElement> document = read(mathml, &result.comments);
    if (document) {
        // A <math> wrapper is optional: any other root element is read as the expression itself,
        // so a bare <apply> works too.
        if (document->children.size() != 1)
            fail(QCoreApplication::tr("The MathML has no root element"), mathml.size());
        else if (document->children[0]->name == QLatin1String("math"))
            result.tree = single(*document->children[0]);
        else
            result.tree = node(*document->children[0]);
    }
    // The formula is held to the nesting limit of the text form, which every pass keeps to.
    if (result.tree && Ast::nestingDepth(result.tree.get()) > MaxNesting) {
        // The tree is dropped before the error is recorded, so that the test below takes the
        // failure path.
        result.tree = nullptr;
        fail(QCoreApplication::tr("The formula is too deeply nested (more than %1 levels)").arg(MaxNesting), 0, mathml.size());
    }
    // Every null tree ends as one diagnostic: the recorded error, or a general message if none was
    // recorded.
    if (!result.tree)
        result.add(m_error.message.isEmpty() ? Diagnostic(QCoreApplication::tr("The MathML holds no formula"), 0, mathml.size())
                                             : m_error);
    return result;
}

// The one child of `e` as an expression.
NodePtr Reader::single(const XmlElement& e)
{
    if (e.children.size() != 1)
        return fail(e, QT_TRANSLATE_NOOP("QCoreApplication", "<%1> at line %2 must hold exactly one element"));
    return node(*e.children[0]);
}

// Dispatches on the element name. Operator elements such as <plus/> are not expressions by
// themselves: apply() looks at its head directly and never passes it here, so one standing
// elsewhere ends in the unsupported error.
NodePtr Reader::node(const XmlElement& e)
{
    const QString& n = e.name;
    if (n == QLatin1String("cn"))
        return number(e);
    if (n == QLatin1String("ci"))
        return name(e);
    if (n == QLatin1String("apply"))
        return apply(e);
    if (n == QLatin1String("lambda"))
        return lambda(e);
    if (n == QLatin1String("declare"))
        return declare(e);
    if (isElement(n, Kind::Piecewise))
        return piecewise(e);
    if (isElement(n, Kind::Vector)) {
        if (e.children.empty())
            return fail(e, QT_TRANSLATE_NOOP("QCoreApplication", "<%1> at line %2 needs at least one component"));
        QVector<NodePtr> components;
        for (const auto& child : e.children) {
            NodePtr c = node(*child);
            if (!c)
                return nullptr;
            components.append(c);
        }
        return Ast::vector(components);
    }
    for (const Language::Constant& c : Language::constants()) {
        if (n == QLatin1String(c.mathml))
            return Ast::constant(Ast::opOf(&c));
    }
    return fail(e, QT_TRANSLATE_NOOP("QCoreApplication", "Unsupported MathML element <%1> at line %2"));
}

// <cn>, <cn type="integer">, <cn type="real">, <cn type="e-notation">m<sep/>e</cn>
NodePtr Reader::number(const XmlElement& e)
{
    // For plain numbers the texts are joined. The e-notation branch replaces this with its two
    // halves, which must not run together: 1.5<sep/>7 would otherwise read as 1.57.
    QString text = e.texts.join(QString()).trimmed();
    Cn::ValueFormat format = Cn::Real;
    if (e.type == QLatin1String("integer")) {
        format = Cn::Integer;
    } else if (e.type == QLatin1String("e-notation")) {
        if (e.children.size() != 1 || e.children[0]->name != QLatin1String("sep"))
            return fail(e, QT_TRANSLATE_NOOP("QCoreApplication", "<%1> at line %2: an e-notation number needs one <sep/>"));
        text = e.texts.value(0).trimmed() + QLatin1Char('e') + e.texts.value(1).trimmed();
    } else if (!e.type.isEmpty() && e.type != QLatin1String("real")) {
        return fail(QCoreApplication::tr("Unsupported number type '%1' at line %2").arg(e.type).arg(e.line), e);
    } else if (!e.children.empty()) {
        return fail(e, QT_TRANSLATE_NOOP("QCoreApplication", "<%1> at line %2 must hold a number only"));
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    // An integer may be spelled with a fraction as long as its value is whole: 2.0 passes and 2.5
    // is refused.
    if (!ok || (format == Cn::Integer && std::floor(value) != value))
        return fail(QCoreApplication::tr("Invalid number '%1' at line %2").arg(text).arg(e.line), e);
    return Ast::number(value, format);
}

NodePtr Reader::name(const XmlElement& e)
{
    const QString text = e.texts.join(QString()).trimmed();
    if (!e.children.empty() || Expression::whatType(text) == Object::None)
        return fail(QCoreApplication::tr("Invalid name '%1' at line %2").arg(text).arg(e.line), e);
    // Constants are looked up before the reserved words, so the name of a constant inside a <ci>
    // gives the same node as its own element.
    const Op constant = Ast::constantByName(text);
    if (constant != Op::None)
        return Ast::constant(constant);
    if (Language::isReservedWord(text))
        return fail(QCoreApplication::tr("'%1' cannot be a variable name (line %2)").arg(text).arg(e.line), e);
    return Ast::variable(text);
}

// Reads the name in a <bvar> for both apply() and lambda(). `name` may already be overwritten when
// this returns false, so callers must go by the return value.
bool Reader::bvarName(const XmlElement& e, QString* name)
{
    const XmlElement* ci = e.children.size() == 1 ? e.children[0].get() : nullptr;
    if (!ci || ci->name != QLatin1String("ci") || !ci->children.empty()) {
        fail(e, QT_TRANSLATE_NOOP("QCoreApplication", "<%1> at line %2 must hold one <ci>"));
        return false;
    }
    *name = ci->texts.join(QString()).trimmed();
    if (Expression::whatType(*name) != Object::Variable) {
        fail(QCoreApplication::tr("'%1' cannot be a parameter name (line %2)").arg(*name).arg(e.line), e);
        return false;
    }
    return true;
}

// <apply> head qualifiers... arguments...; the qualifiers are <bvar>, <lowlimit>, <uplimit>,
// <degree> and <logbase>.
NodePtr Reader::apply(const XmlElement& e)
{
    if (e.children.empty())
        return fail(e, QT_TRANSLATE_NOOP("QCoreApplication", "<%1> at line %2 is empty"));
    const XmlElement& head = *e.children[0];
    QString bvar;
    NodePtr low, high, degree, logbase;
    QVector<NodePtr> args;
    // The head is child 0 and is not converted. Qualifiers are recognised by name wherever they
    // stand among the rest, and what remains becomes the arguments in their order.
    for (size_t i = 1; i < e.children.size(); ++i) {
        const XmlElement& child = *e.children[i];
        const QString& n = child.name;
        if (n == QLatin1String("bvar")) {
            // This covers both a second <bvar> and one that bvarName() refused. In the latter case
            // the error is already recorded, so the extra fail() does not replace it.
            if (!bvar.isEmpty() || !bvarName(child, &bvar))
                return bvar.isEmpty() ? nullptr : fail(child, QT_TRANSLATE_NOOP("QCoreApplication", "Only one <%1> is supported (line %2)"));
            continue;
        }
        // Points at the slot of the qualifier, or is null for an argument. A qualifier is only a
        // wrapper, so single() reads the one expression inside it.
        NodePtr* qualifier = n == QLatin1String("lowlimit") ? &low
            : n == QLatin1String("uplimit") ? &high
            : n == QLatin1String("degree") ? &degree
            : n == QLatin1String("logbase") ? &logbase : nullptr;
        NodePtr value = qualifier ? single(child) : node(child);
        if (!value)
            return nullptr;
        if (qualifier)
            *qualifier = value;
        else
            args.append(value);
    }
    const QString& h = head.name;
    if (isElement(h, Kind::Sum) || isElement(h, Kind::Product)) {
        if (bvar.isEmpty() || !low || !high || args.size() != 1)
            return fail(head, QT_TRANSLATE_NOOP("QCoreApplication", "<%1> at line %2 needs <bvar>, <lowlimit>, <uplimit> and one body"));
        auto n = std::make_shared<Node>();
        n->kind = isElement(h, Kind::Sum) ? Kind::Sum : Kind::Product;
        n->name = bvar;
        // Body first, then the limits: Writer::node() relies on this order.
        n->children = {args[0], low, high};
        return n;
    }
    if (isElement(h, Kind::Diff)) {
        if (bvar.isEmpty() || args.size() != 1)
            return fail(head, QT_TRANSLATE_NOOP("QCoreApplication", "<%1> at line %2 needs one <bvar> and one body"));
        auto n = std::make_shared<Node>();
        n->kind = Kind::Diff;
        n->name = bvar;
        n->children = {args[0]};
        return n;
    }
    // Sum, product and diff have returned by now. Refusing these qualifiers for other heads means
    // that applyOperator() needs to deal with <degree> and <logbase> only.
    if (!bvar.isEmpty() || low || high)
        return fail(head, QT_TRANSLATE_NOOP("QCoreApplication", "<%1> at line %2 takes no <bvar> or limits"));
    return applyOperator(head, args, degree, logbase);
}

// Builds the node for heads other than sum, product and diff. The order of the cases matters:
// minus, root and a log with a base depend on the argument count or a qualifier, so they come
// before the table lookup, which sees the element name alone.
NodePtr Reader::applyOperator(const XmlElement& head, QVector<NodePtr> args, const NodePtr& degree,
                              const NodePtr& logbase)
{
    const QString& h = head.name;
    const int count = args.size();
    auto wrongCount = [&]() {
        return fail(QCoreApplication::tr("Wrong number of arguments for <%1> at line %2: %3 given")
                        .arg(h).arg(head.line).arg(count), head);
    };
    // Checked first so that no later branch drops a qualifier silently.
    if ((degree && !isElement(h, Op::Root)) || (logbase && !isElement(h, Op::Log)))
        return fail(head, QT_TRANSLATE_NOOP("QCoreApplication", "<%1> at line %2 takes no <degree> or <logbase>"));
    if (h == QLatin1String("ci")) {
        const QString name = head.texts.join(QString()).trimmed();
        // A built-in name gives the built-in operator, with its argument count checked. This is
        // how functions that the writer could only name come back.
        if (const Language::Function* builtin = Language::findFunction(name)) {
            const QString error = argumentCountError(name, *builtin, count);
            if (!error.isEmpty())
                return fail(error, head);
            return Ast::apply(Ast::opOf(builtin), args);
        }
        if (Expression::whatType(name) != Object::Variable || count < 1)
            return fail(QCoreApplication::tr("Invalid function '%1' at line %2").arg(name).arg(head.line), head);
        return Ast::call(name, args);
    }
    // One argument is a negation and two are a subtraction, so <minus/> over 5 gives Negate. None,
    // or three and more, is an error.
    if (isElement(h, Op::Minus)) {
        if (count == 1)
            return Ast::apply(Op::Negate, args);
        if (count == 2)
            return Ast::apply(Op::Minus, args);
        return wrongCount();
    }
    if (isElement(h, Op::Root)) {
        if (count != 1)
            return wrongCount();
        // The degree came in as a qualifier, so only the radicand is counted. Without a degree the
        // root is a Sqrt node; an explicit degree of 2 stays a Root with two children.
        return degree ? Ast::apply(Op::Root, {args[0], degree}) : Ast::apply(Op::Sqrt, args);
    }
    if (isElement(h, Op::Log) && logbase) {
        if (count != 1)
            return wrongCount();
        // Base e becomes Ln and base 10 becomes Log. Any other base is rewritten as a quotient of
        // logarithms: base 2 of 8 is ln(8) / ln(2), which is 3. Such a tree is written out again
        // as a division.
        if (logbase->kind == Kind::Constant && logbase->op == Op::E)
            return Ast::apply(Op::Ln, args);
        if (logbase->kind == Kind::Number && logbase->value == 10.)
            return Ast::apply(Op::Log, args);
        return Ast::apply(Op::Divide, {Ast::apply(Op::Ln, args), Ast::apply(Op::Ln, {logbase})});
    }
    const Op op = elementOp(h);
    if (op == Op::None)
        return fail(head, QT_TRANSLATE_NOOP("QCoreApplication", "Unsupported MathML operator <%1> at line %2"));
    if (const Language::Operator* info = Ast::operatorEntry(op)) {
        // A gathering operator keeps all its operands in one node. With a single operand there is
        // nothing to combine, so the operand itself is returned.
        if (info->gathers) {
            if (count < 1)
                return wrongCount();
            return count == 1 ? args[0] : Ast::apply(op, args);
        }
        if (op == Op::And || op == Op::Or || op == Op::Xor) {
            // n-ary in MathML, binary in the tree
            if (count < 1)
                return wrongCount();
            // Folds from the left: a, b, c become (a and b) and c, the shape that Writer::chain()
            // joins into one element again. A single operand comes back unchanged.
            NodePtr result = args[0];
            for (int i = 1; i < count; ++i)
                result = Ast::apply(op, {result, args[i]});
            return result;
        }
        const int arity = info->fixity == Language::Fixity::Infix ? 2 : 1;
        return count == arity ? Ast::apply(op, args) : wrongCount();
    }
    // elementOp() draws from two tables and the operator one is ruled out above, so the entry
    // exists. A negative maxArguments means no upper bound.
    const Language::Function* f = Ast::functionEntry(op);
    if (count < f->minArguments || (f->maxArguments >= 0 && count > f->maxArguments))
        return wrongCount();
    return Ast::apply(op, args);
}

// <lambda> <bvar>... body </lambda>
NodePtr Reader::lambda(const XmlElement& e)
{
    QStringList bvars;
    NodePtr body;
    // The order of the <bvar> elements is the order of the parameters. The one other child is the
    // body, and a second is refused before it is read.
    for (const auto& child : e.children) {
        if (child->name == QLatin1String("bvar")) {
            QString name;
            if (!bvarName(*child, &name))
                return nullptr;
            if (bvars.contains(name))
                return fail(QCoreApplication::tr("The parameter '%1' appears twice").arg(name), *child);
            bvars.append(name);
        } else if (body) {
            return fail(e, QT_TRANSLATE_NOOP("QCoreApplication", "<%1> at line %2 must hold exactly one body"));
        } else if (!(body = node(*child))) {
            return nullptr;
        }
    }
    if (bvars.isEmpty() || !body)
        return fail(e, QT_TRANSLATE_NOOP("QCoreApplication", "<%1> at line %2 needs a <bvar> and a body"));
    return Ast::lambda(bvars, body);
}

// <declare> <ci>name</ci> value </declare>
NodePtr Reader::declare(const XmlElement& e)
{
    if (e.children.size() != 2 || e.children[0]->name != QLatin1String("ci"))
        return fail(e, QT_TRANSLATE_NOOP("QCoreApplication", "<%1> at line %2 must hold a <ci> and a value"));
    const QString name = e.children[0]->texts.join(QString()).trimmed();
    // The name must classify as a variable, which is stricter than name(), where only an
    // unrecognised one fails this test.
    if (Expression::whatType(name) != Object::Variable)
        return fail(QCoreApplication::tr("'%1' cannot be declared (line %2)").arg(name).arg(e.line), e);
    NodePtr value = node(*e.children[1]);
    if (!value)
        return nullptr;
    auto n = std::make_shared<Node>();
    n->kind = Kind::Declaration;
    n->name = name;
    n->children = {value};
    return n;
}

// <piecewise> <piece>value condition</piece>... [<otherwise>value</otherwise>] </piecewise>
NodePtr Reader::piecewise(const XmlElement& e)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Piecewise;
    for (size_t i = 0; i < e.children.size(); ++i) {
        const XmlElement& child = *e.children[i];
        auto piece = std::make_shared<Node>();
        if (child.name == QLatin1String("piece") && child.children.size() == 2) {
            piece->kind = Kind::Piece;
            NodePtr value = node(*child.children[0]);
            // The condition is read only if the value succeeded, since its null would fail the
            // piece anyway and the first error is already recorded.
            NodePtr condition = value ? node(*child.children[1]) : nullptr;
            if (!condition)
                return nullptr;
            // Stored condition first, the reverse of the XML order, as Writer::node() expects.
            piece->children = {condition, value};
        } else if (child.name == QLatin1String("otherwise") && i + 1 == e.children.size()) {
            piece->kind = Kind::Otherwise;
            NodePtr value = single(child);
            if (!value)
                return nullptr;
            piece->children = {value};
        } else {
            return fail(child, QT_TRANSLATE_NOOP("QCoreApplication", "Misplaced or malformed <%1> at line %2 in a piecewise"));
        }
        n->children.append(piece);
    }
    if (n->children.isEmpty())
        return fail(e, QT_TRANSLATE_NOOP("QCoreApplication", "<%1> at line %2 is empty"));
    return n;
}

} // namespace

// Content MathML of a tree, inside <math>.
QString toMathML(const Ast::Node* node)
{
    // No tree gives an empty string, without even the <math> wrapper.
    if (!node)
        return QString();
    QString out;
    Writer(&out).write(node);
    return out;
}

// Reads content MathML as toMathML() writes it, plus the usual variants of the standard. Bad
// input gives errors, never a partial tree.
ParseResult parseMathML(const QString& mathml)
{
    // A fresh Reader for each call starts with no recorded error.
    return Reader().run(mathml);
}

} // namespace Zorvan
