// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ENGINELIMITS_H
#define ZORVAN_ENGINELIMITS_H

// The depth limits of the engine, together, so that the reasons they hold are read in one place.
//
// Every tree the engine builds comes from text or MathML, and the parser refuses text nested
// deeper than TextNesting; so every walk over a tree of parsed text stays within a small multiple
// of it. The walks that recurse (compiling, typing, deriving) have limits of their own that sit
// above what parsed text reaches, and below what a 1 MB stack holds: a tree built by code past
// them gets a clear error (or, for the compilers, falls back to the interpreter, which walks
// chains without recursing). The call depth bounds user functions that call each other.

namespace Zorvan {
namespace Limits {

// Levels of brackets, operators and calls in formula text.
constexpr int TextNesting = 1200;
// Levels of MathML elements: a level of text is up to three of XML (a piecewise and its parts).
constexpr int XmlNesting = 3 * TextNesting;
// Levels of the interpreter's and the typer's walk of a tree.
constexpr int EvaluationDepth = 4000;
// Nested calls of user functions during one evaluation.
constexpr int CallDepth = 500;
// Levels the compiler of register programs recurses through; deeper trees are interpreted.
constexpr int CompileDepth = 1000;
// Calls of user functions inlined into one another by that compiler.
constexpr int InlineDepth = 64;
// Levels of the symbolic derivative's walk.
constexpr int DerivativeDepth = 2000;
// Levels the compiler of interval programs recurses through, and the inlining it does.
constexpr int IntervalCompileDepth = 2000;
constexpr int IntervalInlineDepth = 8;
// Levels of and/or/not around the comparisons of a region's formula.
constexpr int RegionDepth = 200;

} // namespace Limits
} // namespace Zorvan

#endif
