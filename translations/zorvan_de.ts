<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>@title:column</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Example</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QCoreApplication</name>
    <message>
        <source>The expression is not correct</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No value for the parameter &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot derive the expression by &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The derivative is too large (more than %1 nodes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no formula to derive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The formula is too deeply nested to derive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot derive the user function &apos;%1&apos;: only built-in functions have a derivative</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot derive a sum whose bounds depend on &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot derive a product over a range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot derive this formula</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot derive root(x, n) when n depends on &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The factorial has no derivative</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot derive a comparison or a logical operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The variable &apos;%1&apos; has no value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>recursion too deep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A function cannot be used in arithmetic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot add or subtract a number and a vector, or vectors of different sizes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot multiply two vectors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot divide by a vector</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This operation needs numbers, not vectors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The evaluation takes too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An operation without arguments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong number of arguments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;^&apos; needs numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This operation needs numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a function</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong number of arguments for &apos;%1&apos;: %2 given, %3 expected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown function &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A malformed piecewise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A piecewise condition must be a number or a truth value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A sum or product needs a body and two bounds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The bounds of a sum or product must be numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many terms in a sum or product</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The bounds of a sum or product are too large for its counter to advance by 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>diff needs a body</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot derive this expression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing to evaluate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A declaration without a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown kind of expression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unterminated comment at column %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected character &apos;%1&apos; at column %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The MathML is too deeply nested (more than %1 levels)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid MathML at line %1, column %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The formula is too long (more than %1 characters)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The MathML has no root element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The formula is too deeply nested (more than %1 levels)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The MathML holds no formula</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 must hold exactly one element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 needs at least one component</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported MathML element &lt;%1&gt; at line %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2: an e-notation number needs one &lt;sep/&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported number type &apos;%1&apos; at line %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 must hold a number only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid number &apos;%1&apos; at line %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid name &apos;%1&apos; at line %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be a variable name (line %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 must hold one &lt;ci&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be a parameter name (line %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only one &lt;%1&gt; is supported (line %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 needs &lt;bvar&gt;, &lt;lowlimit&gt;, &lt;uplimit&gt; and one body</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 needs one &lt;bvar&gt; and one body</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 takes no &lt;bvar&gt; or limits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong number of arguments for &lt;%1&gt; at line %2: %3 given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 takes no &lt;degree&gt; or &lt;logbase&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid function &apos;%1&apos; at line %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported MathML operator &lt;%1&gt; at line %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The parameter &apos;%1&apos; appears twice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 must hold exactly one body</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 needs a &lt;bvar&gt; and a body</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 must hold a &lt;ci&gt; and a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be declared (line %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Misplaced or malformed &lt;%1&gt; at line %2 in a piecewise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected end of the formula</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected &apos;%1&apos; at column %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing &apos;%1&apos; at the end of the formula</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected &apos;%1&apos; at column %2, expected &apos;%3&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The formula is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a reserved word and cannot be declared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comparisons cannot be chained: &apos;%1&apos; at column %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expected &apos;(&apos; after &apos;%1&apos; at column %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be a parameter name (column %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The branch &apos;? value&apos; must be the last one of a piecewise (column %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at least %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; has no usable value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A function without a body</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A vector needs at least one element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A vector cannot hold a function</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The elements of a vector must all have the same type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An empty piecewise branch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A piecewise condition must be a number or a truth value, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The branches of a piecewise have different types: %1 and %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A piecewise needs at least one branch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A function cannot be used as an argument of &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; without arguments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot add or subtract %1 and %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; needs numbers, not %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The arguments of &apos;%1&apos; must be numbers, not %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The expression is too deeply nested</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A piecewise branch outside a piecewise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot add or multiply functions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only numbers can be derived, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Surface z=F(x,y)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Surface y=F(x,z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Surface x=F(y,z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cylindrical Surface z=F(r: Radial, p: Polar)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spherical Surface Radial=F(t:Azimuth, p: Polar)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parametric Surface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plane Curve F(y)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plane Curve F(x)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>We can only draw Real results.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x=%1 y=%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Implicit Curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The curve was drawn coarser than asked: the region is too large to be searched at full detail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The curve was drawn coarser than asked: the contour search reached its work limit, and parts of the curve may be missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parametric Curve 2D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parametric Curve 3D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polar Curve r=F(p: Polar)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polar implicit Curve 0=F(r: Radial, p: Polar)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Implicit Surface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inequalities and other formulas whose value is true or false are not plotted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Function type &apos;%1&apos; not recognized</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Function &apos;%1&apos; not recognized</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>comment not closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;: the picture is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;: the picture format is unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;: the picture has no size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the picture could not be drawn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not every byte could be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected viewport too small</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not an assignment NAME=VALUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a constant and cannot be given a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a reserved word and cannot be given a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Evaluates the statements of FORMULA, separated by &apos;;&apos;, in one variable store, after the assignments NAME=VALUE, and prints the value of the last one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the statements to evaluate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>values of variables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a formula is needed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is nothing to evaluate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prints FORMULA simplified.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the formula to simplify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prints the derivative of FORMULA as a function of its variables.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>derive by NAME (default: the only variable)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the formula to derive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the formula has no variable to derive by</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the formula has several variables (%1): choose one with --var</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prints the type of FORMULA made a function of its free variables.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the formula</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prints the canonical text of TEXT.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>read TEXT as content MathML</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a formula, as plain text or as MathML</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prints FORMULA as content MathML.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>evaluate formulas and print the last value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>print a formula simplified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>print the derivative of a formula</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>print the type of a formula</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>print the canonical text of a formula</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>print a formula as content MathML</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not drawable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lists the gallery of example formulas: name, plot type and formula, separated by tabs; with NAME, prints the formula of that example alone.
The gallery is read from the folders dorereriz/plots of the data locations and from the folders in ZORVAN_PLOTS_PATH.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the example to print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at most one example name is taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no example named &apos;%1&apos;. Run &apos;zorvan examples&apos; for the list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>list the gallery of examples, or print one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: zorvan COMMAND [options] [arguments]

Evaluates, simplifies, derives and plots formulas.

Commands:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  %1 show this text, or the options of a command

Run &apos;zorvan help COMMAND&apos; for the options of a command.
Exit status: 0 success, 1 formula rejected, 2 usage error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>exactly one formula is needed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run &apos;zorvan help %1&apos; for its options.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown command &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown command &apos;%1&apos;. Run &apos;zorvan help&apos; for the commands.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The formula was rejected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an interval is written NAME=LO..HI, not &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The bounds of &apos;%1&apos; are not formulas: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The interval of &apos;%1&apos; is reversed: %2 is above %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No plot has the argument &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draws 2D plots of the formulas into FILE (PNG, SVG or PDF, by its suffix). For 3D pictures and surfaces see &apos;zorvan plot --3d --help&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture size in pixels (default 800x600).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Region shown exactly (default -10..10 on both axes, widened to equal scales).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid style: square, circle, cross, horizontal or vertical.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid steps and labels in multiples of pi.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle labels in radians, degrees or gradians.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Range of a plot argument, repeatable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture file to write.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formulas to plot in the plane.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--size takes WxH, each side from 1 to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--viewport takes XMIN,XMAX,YMIN,YMAX with XMIN &lt; XMAX and YMIN &lt; YMAX, neither extent too small to draw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--grid takes square, circle, cross, horizontal or vertical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--angles takes radians, degrees or gradians</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an output file is required (-o FILE)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the output file must end in .png, .svg or .pdf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no formula given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zorvan plot: drawing needs a graphical application object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zorvan plot: cannot plot &apos;%1&apos; in the plane%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zorvan plot: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>draw plots into a picture (PNG, SVG, PDF) or a mesh (STL, X3D)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zorvan plot: a 3D picture needs an X display with OpenGL; on a server run it as &apos;xvfb-run -a zorvan plot --3d ...&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draws the 3D picture of the formulas into FILE (PNG or PDF, by its suffix; needs an X display), or writes their surfaces as STL or X3D.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot in space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File to write.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formulas to plot in space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--interval takes NAME=LO..HI, not &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the output file must end in .png, .pdf, .stl or .x3d</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zorvan plot: cannot plot &apos;%1&apos; in space%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zorvan plot: the bounds of &apos;%1&apos; are not formulas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zorvan plot: the interval of &apos;%1&apos; is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zorvan plot: no plot has the argument &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zorvan plot: the OpenGL renderer drew nothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zorvan plot: cannot write &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lists the registered plot types: id, name, dimension and arguments, separated by tabs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no arguments are taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prints the geometry of FORMULA as JSON after one update, as the plotters compute it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>plot in space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the plane&apos;s visible area (default -10,10,-10,10)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the sampling resolution (default 500)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fix the range of an argument; may be repeated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the formula to plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the viewport must be four finite numbers XMIN,XMAX,YMIN,YMAX with XMIN &lt; XMAX and YMIN &lt; YMAX, neither extent too small to draw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the resolution must be a whole number from 0 to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the geometry could not be written to standard output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>list the registered plot types</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>print the geometry of a plot as JSON</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>PNG Image (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF Document (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X3D Document (*.x3d)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STL Document (*.stl)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>it is not an object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has no formula text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its name is not a text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its colour is not a colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its visibility is not true or false</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its space is neither &quot;2d&quot; nor &quot;3d&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the viewport is damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the viewport is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the grid style is unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the grid switch is not true or false</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the π ticks switch is not true or false</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the angle unit is unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the 3D plot style is unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the tab is neither &quot;2d&quot; nor &quot;3d&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is damaged or incomplete (%1 at byte %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is not a Zorvan session.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session has no valid format version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session was written in a newer format (version %1); this program reads version %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session is damaged: it has no list of plots.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session is damaged: plot %1 is unreadable, %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the view settings are not an object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session is damaged: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Studio</name>
    <message>
        <source>Usage: zorvan-studio [SESSION.json | FORMULA ...] [--screenshot FILE [--tab 2d|3d]]

Opens a session file, or starts a new session with the given formulas.
  --screenshot FILE  show the window, write its picture to FILE (PNG) and exit;
                     a refused file or formula is reported and the status is 1
  --tab 2d|3d        the tab to show
  --timing           print the time from start to the first painted frame and exit
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zorvan-studio: %1 needs a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zorvan-studio: --tab takes 2d or 3d, not &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zorvan-studio: cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Plots</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recolour %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Studio::GalleryDock</name>
    <message>
        <source>Gallery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add to Session</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Studio::MainWindow</name>
    <message>
        <source>Zorvan sessions (*.json)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type a formula, then Return</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be drawn in the plot&apos;s space; the formula stays as it was.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove Plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export Picture…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Show Grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;quares</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Polar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Crosses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Horizontal Lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Vertical Lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ticks in Multiples of &amp;π</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Angle Unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Radians</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Degrees</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Gradians</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D Plot &amp;Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Solid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Reset View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;Gallery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Formula Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About Zorvan Studio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No kind of plot fits this formula.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot plot &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colour of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot %1 (&quot;%2&quot;) was left out: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot Open Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not opened.
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opened %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Opened with Problems</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
Saving the session leaves these plots out of the file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot Save Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsaved Changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session has changes that are not saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save them before they are dropped?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>session.json</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PNG Image (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SVG Image (*.svg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF Document (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A 3D picture is written as PNG, PDF, STL or X3D, not as &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot Export Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrote %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Formula Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Zorvan Studio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;h3&gt;Zorvan Studio %1&lt;/h3&gt;&lt;p&gt;Plots formulas as curves and surfaces: type a formula and press Return, or pick one from the gallery.&lt;/p&gt;&lt;p&gt;Built with Qt %2.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1[*] — Zorvan Studio</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Studio::PlotListModel</name>
    <message>
        <source>%1: %2 (%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formula</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Studio::View2D</name>
    <message>
        <source>%1   slope=%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A 2D picture is written as PNG, SVG or PDF, not as &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Zorvan::Language</name>
    <message>
        <source>The ratio of a circle&apos;s circumference to its diameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Euler&apos;s number, the base of the natural logarithm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The truth value true</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The truth value false</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Positive infinity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a number, the value of an undefined result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Addition; vectors add element-wise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtraction; vectors subtract element-wise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Negation: -x^2 is -(x^2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Multiplication, also written without * after a number or &apos;)&apos;: 2x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Division</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power, right associative: 2^3^2 is 2^9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factorial, the gamma function for non-integers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Equal; a top-level = makes the formula an equation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not equal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Less than</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Less than or equal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Greater than</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Greater than or equal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>True when both operands are true</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>True when either operand is true</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>True when exactly one operand is true</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>True when the operand is false</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sine of an angle in radians</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cosine of an angle in radians</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tangent of an angle in radians</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cotangent, 1/tan(x)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secant, 1/cos(x)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cosecant, 1/sin(x)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverse sine, in radians</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverse cosine, in radians</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverse tangent, in radians</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hyperbolic sine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hyperbolic cosine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hyperbolic tangent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverse hyperbolic sine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverse hyperbolic cosine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverse hyperbolic tangent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The exponential function, e to the power x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Natural logarithm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logarithm to base 10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Square root</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Real n-th root, negative for odd n and negative x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Absolute value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sign of x: -1, 0 or 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The largest integer not above x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The smallest integer not below x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The nearest integer, halves away from zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The smallest of the arguments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The largest of the arguments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remainder of a/b with the sign of b; NaN for b = 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A vector of its components</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The value of the first branch whose condition holds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sum of the body for k from a to b in steps of 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product of the body for k from a to b in steps of 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The derivative of the body by x, as a function of x</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dictionary</name>
    <message>
        <source>The parabola y = x²/4, a conic section</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A cubic with two turning points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sine wave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tangent, broken at each of its poles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The rectangular hyperbola y = 4/x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The bell curve of the normal distribution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sinc function sin(x)/x, the shape of a diffraction pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A damped oscillation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catenary, the shape of a hanging chain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The absolute value, a V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The floor function, a staircase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The parabola x = y²/4, opening to the right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A sine wave along the y axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cardioid, the heart-shaped path of a point on a circle rolling around another</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The limaçon of Pascal, with its inner loop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A rose of three petals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A rose of four petals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The spiral of Archimedes, r growing with the angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The logarithmic spiral, which keeps its shape when scaled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The butterfly curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The heart curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Lissajous figure with frequencies 3 : 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Lissajous figure with frequencies 5 : 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The astroid, a star of four cusps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The deltoid, traced by a circle rolling inside one three times its size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cycloid, the path of a point on a rolling wheel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A hypotrochoid, as drawn with a spirograph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The involute of a circle, unwound like a taut string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A circle of radius 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An ellipse with half-axes 8 and 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A hyperbola with its two branches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folium of Descartes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The lemniscate of Bernoulli, a figure eight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An oval of Cassini: the product of the distances to two foci is constant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The devil&apos;s curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An elliptic curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The trifolium, a clover of three leaves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The heart as an implicit curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The zero lines of sin(x) + cos(y), a grid of wavy diagonals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The lemniscate in polar form, r² = 64 cos 2p</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A rose of three petals in polar form, r = 6 cos 3p</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A helix, the thread of a screw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The trefoil knot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Viviani&apos;s curve, where a sphere meets a cylinder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A conical spiral, wound on a cone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The saddle z = (x² - y²)/4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The monkey saddle, with room for two legs and a tail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sombrero, sin(r)/r turned about the z axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A paraboloid, the shape of a satellite dish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Gaussian hill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An egg crate of bumps and hollows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A rippled wall, y = F(x, z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A paraboloid opening along the x axis, x = F(y, z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A double cone in cylindrical coordinates, z = r</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The helicoid, a spiral staircase: z = p</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sphere of radius 3 in spherical coordinates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A bumpy sphere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The torus, a doughnut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Klein bottle, in its figure-eight immersion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Möbius strip, a band with one side</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A ball of radius 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gyroid, a minimal surface that divides space into two twisted labyrinths</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A torus as an implicit surface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A hyperboloid of one sheet, a cooling tower</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A double cone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A rounded cube, x⁴ + y⁴ + z⁴ = 81</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A heart in space</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
