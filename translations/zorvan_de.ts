<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>@title:column</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Example</source>
        <translation>Beispiel</translation>
    </message>
    <message>
        <source>Plot</source>
        <translation>Darstellung</translation>
    </message>
</context>
<context>
    <name>QCoreApplication</name>
    <message>
        <source>The expression is not correct</source>
        <translation>Der Ausdruck ist nicht korrekt</translation>
    </message>
    <message>
        <source>No value for the parameter &apos;%1&apos;</source>
        <translation>Kein Wert für den Parameter &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Cannot derive the expression by &apos;%1&apos;</source>
        <translation>Der Ausdruck kann nicht nach &apos;%1&apos; abgeleitet werden</translation>
    </message>
    <message>
        <source>The derivative is too large (more than %1 nodes)</source>
        <translation>Die Ableitung ist zu groß (mehr als %1 Knoten)</translation>
    </message>
    <message>
        <source>There is no formula to derive</source>
        <translation>Es gibt keine Formel zum Ableiten</translation>
    </message>
    <message>
        <source>The formula is too deeply nested to derive</source>
        <translation>Die Formel ist zu tief verschachtelt, um sie abzuleiten</translation>
    </message>
    <message>
        <source>Cannot derive the user function &apos;%1&apos;: only built-in functions have a derivative</source>
        <translation>Die benutzerdefinierte Funktion &apos;%1&apos; kann nicht abgeleitet werden: Nur eingebaute Funktionen haben eine Ableitung</translation>
    </message>
    <message>
        <source>Cannot derive a sum whose bounds depend on &apos;%1&apos;</source>
        <translation>Eine Summe, deren Grenzen von &apos;%1&apos; abhängen, kann nicht abgeleitet werden</translation>
    </message>
    <message>
        <source>Cannot derive a product over a range</source>
        <translation>Ein Produkt über einen Bereich kann nicht abgeleitet werden</translation>
    </message>
    <message>
        <source>Cannot derive this formula</source>
        <translation>Diese Formel kann nicht abgeleitet werden</translation>
    </message>
    <message>
        <source>Cannot derive root(x, n) when n depends on &apos;%1&apos;</source>
        <translation>root(x, n) kann nicht abgeleitet werden, wenn n von &apos;%1&apos; abhängt</translation>
    </message>
    <message>
        <source>The factorial has no derivative</source>
        <translation>Die Fakultät hat keine Ableitung</translation>
    </message>
    <message>
        <source>Cannot derive a comparison or a logical operation</source>
        <translation>Ein Vergleich oder eine logische Verknüpfung kann nicht abgeleitet werden</translation>
    </message>
    <message>
        <source>The variable &apos;%1&apos; has no value</source>
        <translation>Die Variable &apos;%1&apos; hat keinen Wert</translation>
    </message>
    <message>
        <source>recursion too deep</source>
        <translation>Rekursion zu tief</translation>
    </message>
    <message>
        <source>A function cannot be used in arithmetic</source>
        <translation>Mit einer Funktion kann nicht gerechnet werden</translation>
    </message>
    <message>
        <source>Cannot add or subtract a number and a vector, or vectors of different sizes</source>
        <translation>Eine Zahl und ein Vektor oder Vektoren verschiedener Größe können nicht addiert oder subtrahiert werden</translation>
    </message>
    <message>
        <source>Cannot multiply two vectors</source>
        <translation>Zwei Vektoren können nicht multipliziert werden</translation>
    </message>
    <message>
        <source>Cannot divide by a vector</source>
        <translation>Durch einen Vektor kann nicht geteilt werden</translation>
    </message>
    <message>
        <source>This operation needs numbers, not vectors</source>
        <translation>Diese Operation braucht Zahlen, keine Vektoren</translation>
    </message>
    <message>
        <source>The evaluation takes too long</source>
        <translation>Die Auswertung dauert zu lange</translation>
    </message>
    <message>
        <source>An operation without arguments</source>
        <translation>Eine Operation ohne Argumente</translation>
    </message>
    <message>
        <source>Wrong number of arguments</source>
        <translation>Falsche Anzahl von Argumenten</translation>
    </message>
    <message>
        <source>&apos;^&apos; needs numbers</source>
        <translation>&apos;^&apos; braucht Zahlen</translation>
    </message>
    <message>
        <source>This operation needs numbers</source>
        <translation>Diese Operation braucht Zahlen</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a function</source>
        <translation>&apos;%1&apos; ist keine Funktion</translation>
    </message>
    <message>
        <source>Wrong number of arguments for &apos;%1&apos;: %2 given, %3 expected</source>
        <translation>Falsche Anzahl von Argumenten für &apos;%1&apos;: %2 angegeben, %3 erwartet</translation>
    </message>
    <message>
        <source>Unknown function &apos;%1&apos;</source>
        <translation>Unbekannte Funktion &apos;%1&apos;</translation>
    </message>
    <message>
        <source>A malformed piecewise</source>
        <translation>Eine fehlerhafte Fallunterscheidung (piecewise)</translation>
    </message>
    <message>
        <source>A piecewise condition must be a number or a truth value</source>
        <translation>Eine Bedingung in piecewise muss eine Zahl oder ein Wahrheitswert sein</translation>
    </message>
    <message>
        <source>A sum or product needs a body and two bounds</source>
        <translation>Eine Summe oder ein Produkt braucht einen Rumpf und zwei Grenzen</translation>
    </message>
    <message>
        <source>The bounds of a sum or product must be numbers</source>
        <translation>Die Grenzen einer Summe oder eines Produkts müssen Zahlen sein</translation>
    </message>
    <message>
        <source>Too many terms in a sum or product</source>
        <translation>Zu viele Glieder in einer Summe oder einem Produkt</translation>
    </message>
    <message>
        <source>The bounds of a sum or product are too large for its counter to advance by 1</source>
        <translation>Die Grenzen einer Summe oder eines Produkts sind zu groß, als dass ihr Zähler in Schritten von 1 vorankäme</translation>
    </message>
    <message>
        <source>diff needs a body</source>
        <translation>diff braucht einen Rumpf</translation>
    </message>
    <message>
        <source>Cannot derive this expression</source>
        <translation>Dieser Ausdruck kann nicht abgeleitet werden</translation>
    </message>
    <message>
        <source>Nothing to evaluate</source>
        <translation>Nichts auszuwerten</translation>
    </message>
    <message>
        <source>A declaration without a value</source>
        <translation>Eine Deklaration ohne Wert</translation>
    </message>
    <message>
        <source>Unknown kind of expression</source>
        <translation>Unbekannte Art von Ausdruck</translation>
    </message>
    <message>
        <source>Unterminated comment at column %1</source>
        <translation>Nicht abgeschlossener Kommentar in Spalte %1</translation>
    </message>
    <message>
        <source>Unexpected character &apos;%1&apos; at column %2</source>
        <translation>Unerwartetes Zeichen &apos;%1&apos; in Spalte %2</translation>
    </message>
    <message>
        <source>The MathML is too deeply nested (more than %1 levels)</source>
        <translation>Das MathML ist zu tief verschachtelt (mehr als %1 Ebenen)</translation>
    </message>
    <message>
        <source>Invalid MathML at line %1, column %2: %3</source>
        <translation>Ungültiges MathML in Zeile %1, Spalte %2: %3</translation>
    </message>
    <message>
        <source>The formula is too long (more than %1 characters)</source>
        <translation>Die Formel ist zu lang (mehr als %1 Zeichen)</translation>
    </message>
    <message>
        <source>The MathML has no root element</source>
        <translation>Das MathML hat kein Wurzelelement</translation>
    </message>
    <message>
        <source>The formula is too deeply nested (more than %1 levels)</source>
        <translation>Die Formel ist zu tief verschachtelt (mehr als %1 Ebenen)</translation>
    </message>
    <message>
        <source>The MathML holds no formula</source>
        <translation>Das MathML enthält keine Formel</translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 must hold exactly one element</source>
        <translation>&lt;%1&gt; in Zeile %2 muss genau ein Element enthalten</translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 needs at least one component</source>
        <translation>&lt;%1&gt; in Zeile %2 braucht mindestens eine Komponente</translation>
    </message>
    <message>
        <source>Unsupported MathML element &lt;%1&gt; at line %2</source>
        <translation>Nicht unterstütztes MathML-Element &lt;%1&gt; in Zeile %2</translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2: an e-notation number needs one &lt;sep/&gt;</source>
        <translation>&lt;%1&gt; in Zeile %2: Eine Zahl in E-Notation braucht ein &lt;sep/&gt;</translation>
    </message>
    <message>
        <source>Unsupported number type &apos;%1&apos; at line %2</source>
        <translation>Nicht unterstützter Zahlentyp &apos;%1&apos; in Zeile %2</translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 must hold a number only</source>
        <translation>&lt;%1&gt; in Zeile %2 darf nur eine Zahl enthalten</translation>
    </message>
    <message>
        <source>Invalid number &apos;%1&apos; at line %2</source>
        <translation>Ungültige Zahl &apos;%1&apos; in Zeile %2</translation>
    </message>
    <message>
        <source>Invalid name &apos;%1&apos; at line %2</source>
        <translation>Ungültiger Name &apos;%1&apos; in Zeile %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be a variable name (line %2)</source>
        <translation>&apos;%1&apos; kann kein Variablenname sein (Zeile %2)</translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 must hold one &lt;ci&gt;</source>
        <translation>&lt;%1&gt; in Zeile %2 muss ein &lt;ci&gt; enthalten</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be a parameter name (line %2)</source>
        <translation>&apos;%1&apos; kann kein Parametername sein (Zeile %2)</translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 is empty</source>
        <translation>&lt;%1&gt; in Zeile %2 ist leer</translation>
    </message>
    <message>
        <source>Only one &lt;%1&gt; is supported (line %2)</source>
        <translation>Nur ein &lt;%1&gt; wird unterstützt (Zeile %2)</translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 needs &lt;bvar&gt;, &lt;lowlimit&gt;, &lt;uplimit&gt; and one body</source>
        <translation>&lt;%1&gt; in Zeile %2 braucht &lt;bvar&gt;, &lt;lowlimit&gt;, &lt;uplimit&gt; und einen Rumpf</translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 needs one &lt;bvar&gt; and one body</source>
        <translation>&lt;%1&gt; in Zeile %2 braucht ein &lt;bvar&gt; und einen Rumpf</translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 takes no &lt;bvar&gt; or limits</source>
        <translation>&lt;%1&gt; in Zeile %2 nimmt kein &lt;bvar&gt; und keine Grenzen</translation>
    </message>
    <message>
        <source>Wrong number of arguments for &lt;%1&gt; at line %2: %3 given</source>
        <translation>Falsche Anzahl von Argumenten für &lt;%1&gt; in Zeile %2: %3 angegeben</translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 takes no &lt;degree&gt; or &lt;logbase&gt;</source>
        <translation>&lt;%1&gt; in Zeile %2 nimmt kein &lt;degree&gt; und kein &lt;logbase&gt;</translation>
    </message>
    <message>
        <source>Invalid function &apos;%1&apos; at line %2</source>
        <translation>Ungültige Funktion &apos;%1&apos; in Zeile %2</translation>
    </message>
    <message>
        <source>Unsupported MathML operator &lt;%1&gt; at line %2</source>
        <translation>Nicht unterstützter MathML-Operator &lt;%1&gt; in Zeile %2</translation>
    </message>
    <message>
        <source>The parameter &apos;%1&apos; appears twice</source>
        <translation>Der Parameter &apos;%1&apos; kommt zweimal vor</translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 must hold exactly one body</source>
        <translation>&lt;%1&gt; in Zeile %2 muss genau einen Rumpf enthalten</translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 needs a &lt;bvar&gt; and a body</source>
        <translation>&lt;%1&gt; in Zeile %2 braucht ein &lt;bvar&gt; und einen Rumpf</translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 must hold a &lt;ci&gt; and a value</source>
        <translation>&lt;%1&gt; in Zeile %2 muss ein &lt;ci&gt; und einen Wert enthalten</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be declared (line %2)</source>
        <translation>&apos;%1&apos; kann nicht deklariert werden (Zeile %2)</translation>
    </message>
    <message>
        <source>Misplaced or malformed &lt;%1&gt; at line %2 in a piecewise</source>
        <translation>Falsch platziertes oder fehlerhaftes &lt;%1&gt; in Zeile %2 in einer Fallunterscheidung (piecewise)</translation>
    </message>
    <message>
        <source>Unexpected end of the formula</source>
        <translation>Unerwartetes Ende der Formel</translation>
    </message>
    <message>
        <source>Unexpected &apos;%1&apos; at column %2</source>
        <translation>Unerwartetes &apos;%1&apos; in Spalte %2</translation>
    </message>
    <message>
        <source>Missing &apos;%1&apos; at the end of the formula</source>
        <translation>&apos;%1&apos; fehlt am Ende der Formel</translation>
    </message>
    <message>
        <source>Unexpected &apos;%1&apos; at column %2, expected &apos;%3&apos;</source>
        <translation>Unerwartetes &apos;%1&apos; in Spalte %2, erwartet wurde &apos;%3&apos;</translation>
    </message>
    <message>
        <source>The formula is empty</source>
        <translation>Die Formel ist leer</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a reserved word and cannot be declared</source>
        <translation>&apos;%1&apos; ist ein reserviertes Wort und kann nicht deklariert werden</translation>
    </message>
    <message>
        <source>Comparisons cannot be chained: &apos;%1&apos; at column %2</source>
        <translation>Vergleiche können nicht verkettet werden: &apos;%1&apos; in Spalte %2</translation>
    </message>
    <message>
        <source>Expected &apos;(&apos; after &apos;%1&apos; at column %2</source>
        <translation>&apos;(&apos; nach &apos;%1&apos; in Spalte %2 erwartet</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be a parameter name (column %2)</source>
        <translation>&apos;%1&apos; kann kein Parametername sein (Spalte %2)</translation>
    </message>
    <message>
        <source>The branch &apos;? value&apos; must be the last one of a piecewise (column %1)</source>
        <translation>Der Zweig &apos;? Wert&apos; muss der letzte einer Fallunterscheidung (piecewise) sein (Spalte %1)</translation>
    </message>
    <message>
        <source>at least %1</source>
        <translation>mindestens %1</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has no usable value</source>
        <translation>&apos;%1&apos; hat keinen verwendbaren Wert</translation>
    </message>
    <message>
        <source>A function without a body</source>
        <translation>Eine Funktion ohne Rumpf</translation>
    </message>
    <message>
        <source>A vector needs at least one element</source>
        <translation>Ein Vektor braucht mindestens ein Element</translation>
    </message>
    <message>
        <source>A vector cannot hold a function</source>
        <translation>Ein Vektor kann keine Funktion enthalten</translation>
    </message>
    <message>
        <source>The elements of a vector must all have the same type</source>
        <translation>Die Elemente eines Vektors müssen alle denselben Typ haben</translation>
    </message>
    <message>
        <source>An empty piecewise branch</source>
        <translation>Ein leerer Zweig einer Fallunterscheidung (piecewise)</translation>
    </message>
    <message>
        <source>A piecewise condition must be a number or a truth value, not %1</source>
        <translation>Eine Bedingung in piecewise muss eine Zahl oder ein Wahrheitswert sein, nicht %1</translation>
    </message>
    <message>
        <source>The branches of a piecewise have different types: %1 and %2</source>
        <translation>Die Zweige einer Fallunterscheidung (piecewise) haben verschiedene Typen: %1 und %2</translation>
    </message>
    <message>
        <source>A piecewise needs at least one branch</source>
        <translation>Eine Fallunterscheidung (piecewise) braucht mindestens einen Zweig</translation>
    </message>
    <message>
        <source>A function cannot be used as an argument of &apos;%1&apos;</source>
        <translation>Eine Funktion kann nicht als Argument von &apos;%1&apos; verwendet werden</translation>
    </message>
    <message>
        <source>&apos;%1&apos; without arguments</source>
        <translation>&apos;%1&apos; ohne Argumente</translation>
    </message>
    <message>
        <source>Cannot add or subtract %1 and %2</source>
        <translation>%1 und %2 können nicht addiert oder subtrahiert werden</translation>
    </message>
    <message>
        <source>&apos;%1&apos; needs numbers, not %2</source>
        <translation>&apos;%1&apos; braucht Zahlen, nicht %2</translation>
    </message>
    <message>
        <source>The arguments of &apos;%1&apos; must be numbers, not %2</source>
        <translation>Die Argumente von &apos;%1&apos; müssen Zahlen sein, nicht %2</translation>
    </message>
    <message>
        <source>The expression is too deeply nested</source>
        <translation>Der Ausdruck ist zu tief verschachtelt</translation>
    </message>
    <message>
        <source>A piecewise branch outside a piecewise</source>
        <translation>Ein Zweig einer Fallunterscheidung außerhalb von piecewise</translation>
    </message>
    <message>
        <source>Cannot add or multiply functions</source>
        <translation>Funktionen können nicht addiert oder multipliziert werden</translation>
    </message>
    <message>
        <source>Only numbers can be derived, not %1</source>
        <translation>Nur Zahlen können abgeleitet werden, nicht %1</translation>
    </message>
    <message>
        <source>Surface z=F(x,y)</source>
        <translation>Fläche z=F(x,y)</translation>
    </message>
    <message>
        <source>Surface y=F(x,z)</source>
        <translation>Fläche y=F(x,z)</translation>
    </message>
    <message>
        <source>Surface x=F(y,z)</source>
        <translation>Fläche x=F(y,z)</translation>
    </message>
    <message>
        <source>Cylindrical Surface z=F(r: Radial, p: Polar)</source>
        <translation>Zylindrische Fläche z=F(r: Radial, p: Polar)</translation>
    </message>
    <message>
        <source>Spherical Surface Radial=F(t:Azimuth, p: Polar)</source>
        <translation>Sphärische Fläche Radial=F(t:Azimut, p: Polar)</translation>
    </message>
    <message>
        <source>Parametric Surface</source>
        <translation>Parametrische Fläche</translation>
    </message>
    <message>
        <source>Plane Curve F(y)</source>
        <translation>Ebene Kurve F(y)</translation>
    </message>
    <message>
        <source>Plane Curve F(x)</source>
        <translation>Ebene Kurve F(x)</translation>
    </message>
    <message>
        <source>We can only draw Real results.</source>
        <translation>Nur reelle Ergebnisse können gezeichnet werden.</translation>
    </message>
    <message>
        <source>x=%1 y=%2</source>
        <translation>x=%1 y=%2</translation>
    </message>
    <message>
        <source>Implicit Curve</source>
        <translation>Implizite Kurve</translation>
    </message>
    <message>
        <source>The curve was drawn coarser than asked: the contour search reached its work limit, and parts of the curve may be missing</source>
        <translation>Die Kurve wurde gröber als gewünscht gezeichnet: Die Konturensuche hat ihre Arbeitsgrenze erreicht, Teile der Kurve können fehlen</translation>
    </message>
    <message>
        <source>Parametric Curve 2D</source>
        <translation>Parametrische Kurve 2D</translation>
    </message>
    <message>
        <source>Parametric Curve 3D</source>
        <translation>Parametrische Kurve 3D</translation>
    </message>
    <message>
        <source>Polar Curve r=F(p: Polar)</source>
        <translation>Polarkurve r=F(p: Polar)</translation>
    </message>
    <message>
        <source>Polar implicit Curve 0=F(r: Radial, p: Polar)</source>
        <translation>Implizite Polarkurve 0=F(r: Radial, p: Polar)</translation>
    </message>
    <message>
        <source>Implicit Surface</source>
        <translation>Implizite Fläche</translation>
    </message>
    <message>
        <source>Function type &apos;%1&apos; not recognized</source>
        <translation>Funktionstyp &apos;%1&apos; nicht erkannt</translation>
    </message>
    <message>
        <source>Function &apos;%1&apos; not recognized</source>
        <translation>Funktion &apos;%1&apos; nicht erkannt</translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;: the picture is empty</source>
        <translation>&apos;%1&apos; kann nicht geschrieben werden: Das Bild ist leer</translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;: the picture format is unknown</source>
        <translation>&apos;%1&apos; kann nicht geschrieben werden: Das Bildformat ist unbekannt</translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;: the picture has no size</source>
        <translation>&apos;%1&apos; kann nicht geschrieben werden: Das Bild hat keine Größe</translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;: %2</source>
        <translation>&apos;%1&apos; kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>the picture could not be drawn</source>
        <translation>Das Bild konnte nicht gezeichnet werden</translation>
    </message>
    <message>
        <source>not every byte could be written</source>
        <translation>Nicht alle Bytes konnten geschrieben werden</translation>
    </message>
    <message>
        <source>Selected viewport too small</source>
        <translation>Gewählter Ausschnitt zu klein</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not an assignment NAME=VALUE</source>
        <translation>&apos;%1&apos; ist keine Zuweisung NAME=VALUE</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a constant and cannot be given a value</source>
        <translation>&apos;%1&apos; ist eine Konstante und kann keinen Wert bekommen</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a reserved word and cannot be given a value</source>
        <translation>&apos;%1&apos; ist ein reserviertes Wort und kann keinen Wert bekommen</translation>
    </message>
    <message>
        <source>Evaluates the statements of FORMULA, separated by &apos;;&apos;, in one variable store, after the assignments NAME=VALUE, and prints the value of the last one.</source>
        <translation>Wertet die durch &apos;;&apos; getrennten Anweisungen von FORMULA in einem gemeinsamen Variablenspeicher aus, nach den Zuweisungen NAME=VALUE, und gibt den Wert der letzten aus.</translation>
    </message>
    <message>
        <source>the statements to evaluate</source>
        <translation>die auszuwertenden Anweisungen</translation>
    </message>
    <message>
        <source>values of variables</source>
        <translation>Werte von Variablen</translation>
    </message>
    <message>
        <source>a formula is needed</source>
        <translation>Eine Formel wird benötigt</translation>
    </message>
    <message>
        <source>There is nothing to evaluate</source>
        <translation>Es gibt nichts auszuwerten</translation>
    </message>
    <message>
        <source>Prints FORMULA simplified.</source>
        <translation>Gibt FORMULA vereinfacht aus.</translation>
    </message>
    <message>
        <source>the formula to simplify</source>
        <translation>die zu vereinfachende Formel</translation>
    </message>
    <message>
        <source>Prints the derivative of FORMULA as a function of its variables.</source>
        <translation>Gibt die Ableitung von FORMULA als Funktion ihrer Variablen aus.</translation>
    </message>
    <message>
        <source>derive by NAME (default: the only variable)</source>
        <translation>nach NAME ableiten (Vorgabe: die einzige Variable)</translation>
    </message>
    <message>
        <source>the formula to derive</source>
        <translation>die abzuleitende Formel</translation>
    </message>
    <message>
        <source>the formula has no variable to derive by</source>
        <translation>Die Formel hat keine Variable, nach der abgeleitet werden kann</translation>
    </message>
    <message>
        <source>the formula has several variables (%1): choose one with --var</source>
        <translation>Die Formel hat mehrere Variablen (%1): Wählen Sie eine mit --var</translation>
    </message>
    <message>
        <source>Prints the type of FORMULA made a function of its free variables.</source>
        <translation>Gibt den Typ von FORMULA aus, als Funktion ihrer freien Variablen.</translation>
    </message>
    <message>
        <source>the formula</source>
        <translation>die Formel</translation>
    </message>
    <message>
        <source>Prints the canonical text of TEXT.</source>
        <translation>Gibt den kanonischen Text von TEXT aus.</translation>
    </message>
    <message>
        <source>read TEXT as content MathML</source>
        <translation>TEXT als Content-MathML lesen</translation>
    </message>
    <message>
        <source>a formula, as plain text or as MathML</source>
        <translation>eine Formel, als reiner Text oder als MathML</translation>
    </message>
    <message>
        <source>Prints FORMULA as content MathML.</source>
        <translation>Gibt FORMULA als Content-MathML aus.</translation>
    </message>
    <message>
        <source>evaluate formulas and print the last value</source>
        <translation>Formeln auswerten und den letzten Wert ausgeben</translation>
    </message>
    <message>
        <source>print a formula simplified</source>
        <translation>eine Formel vereinfacht ausgeben</translation>
    </message>
    <message>
        <source>print the derivative of a formula</source>
        <translation>die Ableitung einer Formel ausgeben</translation>
    </message>
    <message>
        <source>print the type of a formula</source>
        <translation>den Typ einer Formel ausgeben</translation>
    </message>
    <message>
        <source>print the canonical text of a formula</source>
        <translation>den kanonischen Text einer Formel ausgeben</translation>
    </message>
    <message>
        <source>print a formula as content MathML</source>
        <translation>eine Formel als Content-MathML ausgeben</translation>
    </message>
    <message>
        <source>not drawable</source>
        <translation>nicht darstellbar</translation>
    </message>
    <message>
        <source>Lists the gallery of example formulas: name, plot type and formula, separated by tabs; with NAME, prints the formula of that example alone.
The gallery is read from the folders dorereriz/plots of the data locations and from the folders in ZORVAN_PLOTS_PATH.</source>
        <translation>Listet die Galerie der Beispielformeln auf: Name, Darstellungsart und Formel, durch Tabulatoren getrennt; mit NAME wird nur die Formel dieses Beispiels ausgegeben.
Die Galerie wird aus den Ordnern dorereriz/plots der Datenverzeichnisse und aus den Ordnern in ZORVAN_PLOTS_PATH gelesen.</translation>
    </message>
    <message>
        <source>the example to print</source>
        <translation>das auszugebende Beispiel</translation>
    </message>
    <message>
        <source>at most one example name is taken</source>
        <translation>Höchstens ein Beispielname wird angenommen</translation>
    </message>
    <message>
        <source>There is no example named &apos;%1&apos;. Run &apos;zorvan examples&apos; for the list.</source>
        <translation>Es gibt kein Beispiel namens &apos;%1&apos;. &apos;zorvan examples&apos; zeigt die Liste.</translation>
    </message>
    <message>
        <source>list the gallery of examples, or print one</source>
        <translation>die Galerie der Beispiele auflisten oder eines ausgeben</translation>
    </message>
    <message>
        <source>Usage: zorvan COMMAND [options] [arguments]

Evaluates, simplifies, derives and plots formulas.

Commands:
</source>
        <translation>Aufruf: zorvan BEFEHL [Optionen] [Argumente]

Wertet Formeln aus, vereinfacht sie, leitet sie ab und stellt sie dar.

Befehle:
</translation>
    </message>
    <message>
        <source>  %1 show this text, or the options of a command

Run &apos;zorvan help COMMAND&apos; for the options of a command.
Exit status: 0 success, 1 formula rejected, 2 usage error.</source>
        <translation>  %1 diesen Text oder die Optionen eines Befehls anzeigen

&apos;zorvan help BEFEHL&apos; zeigt die Optionen eines Befehls.
Rückgabewert: 0 Erfolg, 1 Formel abgelehnt, 2 Aufruffehler.</translation>
    </message>
    <message>
        <source>exactly one formula is needed</source>
        <translation>Genau eine Formel wird benötigt</translation>
    </message>
    <message>
        <source>Run &apos;zorvan help %1&apos; for its options.</source>
        <translation>&apos;zorvan help %1&apos; zeigt die Optionen.</translation>
    </message>
    <message>
        <source>Unknown command &apos;%1&apos;</source>
        <translation>Unbekannter Befehl &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Unknown command &apos;%1&apos;. Run &apos;zorvan help&apos; for the commands.</source>
        <translation>Unbekannter Befehl &apos;%1&apos;. &apos;zorvan help&apos; zeigt die Befehle.</translation>
    </message>
    <message>
        <source>The formula was rejected</source>
        <translation>Die Formel wurde abgelehnt</translation>
    </message>
    <message>
        <source>The interval of &apos;%1&apos; is reversed: %2 is above %3</source>
        <translation>Das Intervall von &apos;%1&apos; ist umgekehrt: %2 liegt über %3</translation>
    </message>
    <message>
        <source>Picture size in pixels (default 800x600).</source>
        <translation>Bildgröße in Pixeln (Vorgabe 800x600).</translation>
    </message>
    <message>
        <source>Region shown exactly (default -10..10 on both axes, widened to equal scales).</source>
        <translation>Genau gezeigter Bereich (Vorgabe -10..10 auf beiden Achsen, auf gleiche Maßstäbe erweitert).</translation>
    </message>
    <message>
        <source>Grid style: square, circle, cross, horizontal or vertical.</source>
        <translation>Gitterart: square, circle, cross, horizontal oder vertical.</translation>
    </message>
    <message>
        <source>Grid steps and labels in multiples of pi.</source>
        <translation>Gitterschritte und Beschriftungen in Vielfachen von pi.</translation>
    </message>
    <message>
        <source>Angle labels in radians, degrees or gradians.</source>
        <translation>Winkelbeschriftungen in Bogenmaß (radians), Grad (degrees) oder Gon (gradians).</translation>
    </message>
    <message>
        <source>Range of a plot argument, repeatable.</source>
        <translation>Bereich eines Arguments einer Darstellung, wiederholbar.</translation>
    </message>
    <message>
        <source>Formulas to plot in the plane.</source>
        <translation>In der Ebene darzustellende Formeln.</translation>
    </message>
    <message>
        <source>an output file is required (-o FILE)</source>
        <translation>Eine Ausgabedatei ist erforderlich (-o FILE)</translation>
    </message>
    <message>
        <source>the output file must end in .png, .svg or .pdf</source>
        <translation>Die Ausgabedatei muss auf .png, .svg oder .pdf enden</translation>
    </message>
    <message>
        <source>no formula given</source>
        <translation>Keine Formel angegeben</translation>
    </message>
    <message>
        <source>zorvan plot: drawing needs a graphical application object</source>
        <translation>zorvan plot: Zum Zeichnen wird ein grafisches Anwendungsobjekt benötigt</translation>
    </message>
    <message>
        <source>zorvan plot: %1</source>
        <translation>zorvan plot: %1</translation>
    </message>
    <message>
        <source>draw plots into a picture (PNG, SVG, PDF) or a mesh (STL, X3D)</source>
        <translation>Darstellungen in ein Bild (PNG, SVG, PDF) oder ein Netz (STL, X3D) zeichnen</translation>
    </message>
    <message>
        <source>zorvan plot: a 3D picture needs an X display with OpenGL; on a server run it as &apos;xvfb-run -a zorvan plot --3d ...&apos;</source>
        <translation>zorvan plot: Ein 3D-Bild braucht eine X-Anzeige mit OpenGL; auf einem Server als &apos;xvfb-run -a zorvan plot --3d ...&apos; aufrufen</translation>
    </message>
    <message>
        <source>Draws the 3D picture of the formulas into FILE (PNG or PDF, by its suffix; needs an X display), or writes their surfaces as STL or X3D.</source>
        <translation>Zeichnet das 3D-Bild der Formeln in FILE (PNG oder PDF, nach der Dateiendung; braucht eine X-Anzeige) oder schreibt ihre Flächen als STL oder X3D.</translation>
    </message>
    <message>
        <source>Plot in space.</source>
        <translation>Im Raum darstellen.</translation>
    </message>
    <message>
        <source>File to write.</source>
        <translation>Zu schreibende Datei.</translation>
    </message>
    <message>
        <source>Formulas to plot in space.</source>
        <translation>Im Raum darzustellende Formeln.</translation>
    </message>
    <message>
        <source>--interval takes NAME=LO..HI, not &apos;%1&apos;</source>
        <translation>--interval nimmt NAME=LO..HI, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the output file must end in .png, .pdf, .stl or .x3d</source>
        <translation>Die Ausgabedatei muss auf .png, .pdf, .stl oder .x3d enden</translation>
    </message>
    <message>
        <source>zorvan plot: the OpenGL renderer drew nothing</source>
        <translation>zorvan plot: Der OpenGL-Renderer hat nichts gezeichnet</translation>
    </message>
    <message>
        <source>zorvan plot: cannot write &apos;%1&apos;</source>
        <translation>zorvan plot: &apos;%1&apos; kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Lists the registered plot types: id, name, dimension and arguments, separated by tabs.</source>
        <translation>Listet die registrierten Darstellungsarten auf: Kennung, Name, Dimension und Argumente, durch Tabulatoren getrennt.</translation>
    </message>
    <message>
        <source>no arguments are taken</source>
        <translation>Es werden keine Argumente angenommen</translation>
    </message>
    <message>
        <source>Prints the geometry of FORMULA as JSON after one update, as the plotters compute it.</source>
        <translation>Gibt die Geometrie von FORMULA nach einer Aktualisierung als JSON aus, so wie die Plotter sie berechnen.</translation>
    </message>
    <message>
        <source>plot in space</source>
        <translation>im Raum darstellen</translation>
    </message>
    <message>
        <source>the plane&apos;s visible area (default -10,10,-10,10)</source>
        <translation>der sichtbare Bereich der Ebene (Vorgabe -10,10,-10,10)</translation>
    </message>
    <message>
        <source>fix the range of an argument; may be repeated</source>
        <translation>den Bereich eines Arguments festlegen; wiederholbar</translation>
    </message>
    <message>
        <source>the formula to plot</source>
        <translation>die darzustellende Formel</translation>
    </message>
    <message>
        <source>list the registered plot types</source>
        <translation>die registrierten Darstellungsarten auflisten</translation>
    </message>
    <message>
        <source>print the geometry of a plot as JSON</source>
        <translation>die Geometrie einer Darstellung als JSON ausgeben</translation>
    </message>
    <message>
        <source>Result: %1</source>
        <translation>Ergebnis: %1</translation>
    </message>
    <message>
        <source>To Expression</source>
        <translation>In Ausdruck umwandeln</translation>
    </message>
    <message>
        <source>To MathML</source>
        <translation>In MathML umwandeln</translation>
    </message>
    <message>
        <source>Simplify</source>
        <translation>Vereinfachen</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>Beispiele</translation>
    </message>
    <message>
        <source>column %1</source>
        <translation>Spalte %1</translation>
    </message>
    <message>
        <source>Grid points per axis of implicit surfaces, 2 to %1 (default 64).</source>
        <translation>Gitterpunkte je Achse impliziter Flächen, 2 bis %1 (Vorgabe 64).</translation>
    </message>
    <message>
        <source>--resolution takes a whole number from 2 to %1</source>
        <translation>--resolution nimmt eine ganze Zahl von 2 bis %1</translation>
    </message>
    <message>
        <source>the resolution of an implicit surface must be a whole number from 2 to %1</source>
        <translation>Die Auflösung einer impliziten Fläche muss eine ganze Zahl von 2 bis %1 sein</translation>
    </message>
    <message>
        <source>the formula was rejected</source>
        <translation>Die Formel wurde abgelehnt</translation>
    </message>
    <message>
        <source>Did you mean &apos;%1&apos;?</source>
        <translation>Meinten Sie &apos;%1&apos;?</translation>
    </message>
    <message>
        <source>Draw a legend: each plot&apos;s colour and formula (the default with several formulas).</source>
        <translation>Eine Legende zeichnen: Farbe und Formel jeder Darstellung (Vorgabe bei mehreren Formeln).</translation>
    </message>
    <message>
        <source>Draw no legend.</source>
        <translation>Keine Legende zeichnen.</translation>
    </message>
    <message>
        <source>A title drawn at the top of the picture.</source>
        <translation>Ein Titel, der oben in das Bild gezeichnet wird.</translation>
    </message>
    <message>
        <source>Colours of the plots in order, comma separated: names (teal) or #rrggbb (default: ten colours that colour-blind readers tell apart too).</source>
        <translation>Farben der Darstellungen der Reihe nach, durch Kommas getrennt: Namen (teal) oder #rrggbb (Vorgabe: zehn Farben, die auch Farbenblinde unterscheiden können).</translation>
    </message>
    <message>
        <source>Stroke width of the curves in pixels.</source>
        <translation>Strichstärke der Kurven in Pixeln.</translation>
    </message>
    <message>
        <source>Background colour, a name or #rrggbb, or transparent (default white).</source>
        <translation>Hintergrundfarbe, ein Name oder #rrggbb, oder transparent (Vorgabe weiß).</translation>
    </message>
    <message>
        <source>Pixels per inch of a PNG, for print: the picture keeps its size at 96 pixels to the inch.</source>
        <translation>Pixel pro Zoll eines PNG, für den Druck: Das Bild behält seine Größe bei 96 Pixeln pro Zoll.</translation>
    </message>
    <message>
        <source>Picture file to write (required).</source>
        <translation>Zu schreibende Bilddatei (erforderlich).</translation>
    </message>
    <message>
        <source>--size takes WxH, each side a whole number from 1 to %1, not &apos;%2&apos;</source>
        <translation>--size nimmt WxH, jede Seite eine ganze Zahl von 1 bis %1, nicht &apos;%2&apos;</translation>
    </message>
    <message>
        <source>--viewport takes XMIN,XMAX,YMIN,YMAX, finite numbers with XMIN &lt; XMAX and YMIN &lt; YMAX, neither extent too small to draw, not &apos;%1&apos;</source>
        <translation>--viewport nimmt XMIN,XMAX,YMIN,YMAX, endliche Zahlen mit XMIN &lt; XMAX und YMIN &lt; YMAX, keine Ausdehnung zu klein zum Zeichnen, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--grid takes square, circle, cross, horizontal or vertical, not &apos;%1&apos;</source>
        <translation>--grid nimmt square, circle, cross, horizontal oder vertical, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--angles takes radians, degrees or gradians, not &apos;%1&apos;</source>
        <translation>--angles nimmt radians, degrees oder gradians, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--legend and --no-legend exclude each other</source>
        <translation>--legend und --no-legend schließen einander aus</translation>
    </message>
    <message>
        <source>--colors takes colour names or #rrggbb separated by commas; &apos;%1&apos; is not a colour</source>
        <translation>--colors nimmt Farbnamen oder #rrggbb, durch Kommas getrennt; &apos;%1&apos; ist keine Farbe</translation>
    </message>
    <message>
        <source>--line-width takes a number of pixels above 0 and up to 100, not &apos;%1&apos;</source>
        <translation>--line-width nimmt eine Pixelzahl über 0 und bis 100, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--background takes a colour name, #rrggbb or transparent, not &apos;%1&apos;</source>
        <translation>--background nimmt einen Farbnamen, #rrggbb oder transparent, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--dpi takes a number from 10 to 1200, not &apos;%1&apos;</source>
        <translation>--dpi nimmt eine Zahl von 10 bis 1200, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>zorvan plot: cannot plot &apos;%1&apos; in the plane: %2</source>
        <translation>zorvan plot: &apos;%1&apos; kann nicht in der Ebene dargestellt werden: %2</translation>
    </message>
    <message>
        <source>zorvan plot: cannot plot &apos;%1&apos; in space: %2</source>
        <translation>zorvan plot: &apos;%1&apos; kann nicht im Raum dargestellt werden: %2</translation>
    </message>
    <message>
        <source>--resolution takes a whole number from 2 to %1, not &apos;%2&apos;</source>
        <translation>--resolution nimmt eine ganze Zahl von 2 bis %1, nicht &apos;%2&apos;</translation>
    </message>
    <message>
        <source>Draws 2D plots of the formulas into FILE (PNG, SVG or PDF, by its suffix).

How each kind of plot is written:
  y = F(x)           x^2   or   y=x^2
  x = F(y)           y-&gt;y^2/4
  implicit curve     x^2+y^2=9   or   x^3-3*x*y^2-1
  polar curve        q-&gt;2*sin(3q)       (the angle is q)
  polar equation     r=1+cos(p)         (radius r, angle p)
  parametric curve   t-&gt;vector{3*cos(t), 2*sin(2t)}
In space (--3d):
  z = F(x, y)        x*y/4;  (x,z)-&gt;x*z/4 for y = F(x, z)
  cylindrical        (r,p)-&gt;r^2/4;  spherical (t,p)-&gt;3
  parametric         (u,v)-&gt;vector{u, v, u*v/4};  curve t-&gt;vector{cos(t), sin(t), t/4}
  implicit surface   x^2+y^2+z^2=16
Angles are radians in formulas; --angles only labels a polar grid (--grid circle).
Example: zorvan plot -o waves.png --title Waves &quot;sin(x)&quot; &quot;cos(x)&quot;
For the options of 3D pictures and surfaces see &apos;zorvan plot --3d --help&apos;.</source>
        <translation>Zeichnet 2D-Darstellungen der Formeln in FILE (PNG, SVG oder PDF, nach der Dateiendung).

So wird jede Art von Darstellung geschrieben:
  y = F(x)           x^2   oder   y=x^2
  x = F(y)           y-&gt;y^2/4
  implizite Kurve    x^2+y^2=9   oder   x^3-3*x*y^2-1
  Polarkurve         q-&gt;2*sin(3q)       (der Winkel ist q)
  Polargleichung     r=1+cos(p)         (Radius r, Winkel p)
  Parameterkurve     t-&gt;vector{3*cos(t), 2*sin(2t)}
Im Raum (--3d):
  z = F(x, y)        x*y/4;  (x,z)-&gt;x*z/4 für y = F(x, z)
  zylindrisch        (r,p)-&gt;r^2/4;  sphärisch (t,p)-&gt;3
  Parameter          (u,v)-&gt;vector{u, v, u*v/4};  Kurve t-&gt;vector{cos(t), sin(t), t/4}
  implizite Fläche   x^2+y^2+z^2=16
Winkel sind in Formeln Bogenmaß; --angles beschriftet nur ein Polargitter (--grid circle).
Beispiel: zorvan plot -o waves.png --title Wellen &quot;sin(x)&quot; &quot;cos(x)&quot;
Für die Optionen von 3D-Bildern und Flächen siehe &apos;zorvan plot --3d --help&apos;.</translation>
    </message>
    <message>
        <source>zorvan plot: &apos;%1&apos; is a curve in space; STL and X3D files hold surfaces only (write a PNG or PDF picture of it)</source>
        <translation>zorvan plot: &apos;%1&apos; ist eine Raumkurve; STL- und X3D-Dateien enthalten nur Flächen (schreiben Sie stattdessen ein PNG- oder PDF-Bild davon)</translation>
    </message>
    <message>
        <source>--interval takes NAME=LO..HI with finite constant bounds, not &apos;%1&apos;</source>
        <translation>--interval nimmt NAME=LO..HI mit endlichen konstanten Grenzen, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be drawn</source>
        <translation>&apos;%1&apos; kann nicht gezeichnet werden</translation>
    </message>
    <message>
        <source>The plot is incomplete: drawing it took more work than one update may take, and it stops where the work ran out</source>
        <translation>Die Darstellung ist unvollständig: Sie hätte mehr Arbeit gekostet, als eine Aktualisierung nehmen darf, und endet dort, wo die Arbeit aufgebraucht war</translation>
    </message>
    <message>
        <source>nothing of &apos;%1&apos; lies in this window</source>
        <translation>nichts von &apos;%1&apos; liegt in diesem Fenster</translation>
    </message>
    <message>
        <source>The &apos;|&apos; at column %1 could close or open an absolute value: write abs(...), or &apos;*&apos; for a product</source>
        <translation>Das &apos;|&apos; in Spalte %1 kann einen Betrag schließen oder öffnen: schreiben Sie abs(...) oder &apos;*&apos; für ein Produkt</translation>
    </message>
    <message>
        <source>zorvan plot: a 3D picture needs OpenGL: %1</source>
        <translation>zorvan plot: ein 3D-Bild braucht OpenGL: %1</translation>
    </message>
    <message>
        <source>How surfaces are drawn: lit (the default), triangles, lines or points.</source>
        <translation>Wie Flächen gezeichnet werden: lit (beleuchtet, Vorgabe), triangles, lines oder points.</translation>
    </message>
    <message>
        <source>Colour of explicit surfaces: plot (the default) or height.</source>
        <translation>Farbe expliziter Flächen: plot (Vorgabe) oder height (nach Höhe).</translation>
    </message>
    <message>
        <source>STL files as ascii (the default) or binary.</source>
        <translation>STL-Dateien als ascii (Vorgabe) oder binary.</translation>
    </message>
    <message>
        <source>A bound of a sum or product is undefined (nan)</source>
        <translation>Eine Grenze einer Summe oder eines Produkts ist undefiniert (nan)</translation>
    </message>
    <message>
        <source>Not enough memory for the surface on a grid of %1 points per axis: only part of it is drawn</source>
        <translation>Nicht genug Speicher für die Fläche auf einem Gitter mit %1 Punkten je Achse: nur ein Teil davon wird gezeichnet</translation>
    </message>
    <message>
        <source>Not enough memory for the surface on a grid of %1 points per axis</source>
        <translation>Nicht genug Speicher für die Fläche auf einem Gitter mit %1 Punkten je Achse</translation>
    </message>
    <message>
        <source>Not enough memory for the plot</source>
        <translation>Nicht genug Speicher für den Graphen</translation>
    </message>
    <message>
        <source>&apos;%1&apos; defines no name</source>
        <translation>&apos;%1&apos; definiert keinen Namen</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a coordinate and cannot be defined</source>
        <translation>&apos;%1&apos; ist eine Koordinate und kann nicht definiert werden</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a word of the formula language and cannot be defined</source>
        <translation>&apos;%1&apos; ist ein Wort der Formelsprache und kann nicht definiert werden</translation>
    </message>
    <message>
        <source>The definition of &apos;%1&apos; refers to itself</source>
        <translation>Die Definition von &apos;%1&apos; bezieht sich auf sich selbst</translation>
    </message>
    <message>
        <source>The definition of &apos;%1&apos; forms a cycle: %2</source>
        <translation>Die Definition von &apos;%1&apos; bildet einen Kreis: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not defined</source>
        <translation>&apos;%1&apos; ist nicht definiert</translation>
    </message>
    <message>
        <source>Give a free name of the formulas a constant value; may be repeated.</source>
        <translation>Einem freien Namen der Formeln einen konstanten Wert geben; wiederholbar.</translation>
    </message>
    <message>
        <source>--set takes NAME=VALUE with a finite constant value, not &apos;%1&apos;</source>
        <translation>--set erwartet NAME=WERT mit einem endlichen konstanten Wert, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has no value: give it one with --set %1=VALUE</source>
        <translation>&apos;%1&apos; hat keinen Wert: geben Sie ihm einen mit --set %1=WERT</translation>
    </message>
    <message>
        <source>--%1 takes %2, not &apos;%3&apos;</source>
        <translation>--%1 nimmt %2, nicht &apos;%3&apos;</translation>
    </message>
    <message>
        <source>the sampling resolution, 2 to 20000000 (default 500): N steps of y = F(x) and x = F(y), 10 N of parametric and space curves (at most 4194304), the polar step scaled by 500/N; for implicit surfaces the grid&apos;s points per axis, 2 to 512, default 64</source>
        <translation>die Abtastauflösung, 2 bis 20000000 (Vorgabe 500): N Schritte bei y = F(x) und x = F(y), 10 N bei Parameterkurven in Ebene und Raum (höchstens 4194304), der Polarschritt skaliert mit 500/N; für implizite Flächen die Gitterpunkte je Achse, 2 bis 512, Vorgabe 64</translation>
    </message>
    <message>
        <source>No examples found: no .plots files in %1, in the toolkit&apos;s own data folder, nor in the folders of ZORVAN_PLOTS_PATH (%2)</source>
        <translation>Keine Beispiele gefunden: keine .plots-Dateien in %1, im eigenen Datenordner des Toolkits und in den Ordnern von ZORVAN_PLOTS_PATH (%2)</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>leer</translation>
    </message>
    <message>
        <source>zorvan: the output could not be written: %1</source>
        <translation>zorvan: Die Ausgabe konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Zeigt die Hilfe zu den Befehlszeilenoptionen.</translation>
    </message>
    <message>
        <source>%1 is given more than once; give it once</source>
        <translation>%1 ist mehrfach angegeben; bitte nur einmal angeben</translation>
    </message>
    <message>
        <source>Usage: zorvan %1 [options]</source>
        <translation>Aufruf: zorvan %1 [Optionen]</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a constant, not a function: to draw it, write &apos;%2=%1&apos;</source>
        <translation>&apos;%1&apos; ist eine Konstante, keine Funktion: Um sie zu zeichnen, schreiben Sie &apos;%2=%1&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a formula in space (it uses %2): draw it with --3d</source>
        <translation>&apos;%1&apos; ist eine Formel im Raum (sie verwendet %2): Zeichnen Sie sie mit --3d</translation>
    </message>
    <message>
        <source>%1 unknown: plots in %2 take the variables %3</source>
        <translation>%1 unbekannt: Darstellungen in %2 haben die Variablen %3</translation>
    </message>
    <message>
        <source>the name %1 is</source>
        <translation>der Name %1 ist</translation>
    </message>
    <message>
        <source>the names %1 are</source>
        <translation>die Namen %1 sind</translation>
    </message>
    <message>
        <source>the plane</source>
        <translation>der Ebene</translation>
    </message>
    <message>
        <source>space</source>
        <translation>dem Raum</translation>
    </message>
    <message>
        <source>--interval takes NAME=LO..HI with two dots &apos;..&apos; between the bounds, not &apos;%1&apos;</source>
        <translation>--interval erwartet NAME=UNTEN..OBEN mit zwei Punkten &apos;..&apos; zwischen den Grenzen, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--interval: the range of &apos;%1&apos; is reversed: %2 is above %3</source>
        <translation>--interval: Der Bereich von &apos;%1&apos; ist umgekehrt: %2 liegt über %3</translation>
    </message>
    <message>
        <source>--interval: the bounds of &apos;%1&apos; are not formulas: %2</source>
        <translation>--interval: Die Grenzen von &apos;%1&apos; sind keine Formeln: %2</translation>
    </message>
    <message>
        <source>--interval: no plot has the argument &apos;%1&apos;</source>
        <translation>--interval: Keine Darstellung hat das Argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Fit the vertical range to the curves over the horizontal one, leaving out the spikes of poles; curves that are not y = F(x) (polar, parametric, implicit) are fitted both ways and keep their shape.</source>
        <translation>Passt den senkrechten Bereich an die Kurven über dem waagerechten an, ohne die Spitzen von Polstellen; Kurven, die nicht y = F(x) sind (polar, parametrisch, implizit), werden in beiden Richtungen angepasst und behalten ihre Form.</translation>
    </message>
    <message>
        <source>Equal scales on both axes, also with --viewport or --fit.</source>
        <translation>Gleiche Maßstäbe auf beiden Achsen, auch mit --viewport oder --fit.</translation>
    </message>
    <message>
        <source>Only comparisons, joined by &apos;and&apos;, &apos;or&apos; and &apos;not&apos;, are drawn as regions</source>
        <translation>Als Bereiche werden nur Vergleiche gezeichnet, verknüpft mit &apos;and&apos;, &apos;or&apos; und &apos;not&apos;</translation>
    </message>
    <message>
        <source>Region</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Polar Region</source>
        <translation>Polarer Bereich</translation>
    </message>
    <message>
        <source>The region was drawn coarser than asked: the search reached its work limit</source>
        <translation>Der Bereich wurde gröber als verlangt gezeichnet: die Suche hat ihre Arbeitsgrenze erreicht</translation>
    </message>
    <message>
        <source>Inequalities and other formulas whose value is true or false are drawn only as regions of the plane, over x and y or over r and p</source>
        <translation>Ungleichungen und andere Formeln, deren Wert wahr oder falsch ist, werden nur als Bereiche der Ebene gezeichnet, über x und y oder über r und p</translation>
    </message>
    <message>
        <source>root</source>
        <translation>Nullstelle</translation>
    </message>
    <message>
        <source>minimum</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>intersection</source>
        <translation>Schnittpunkt</translation>
    </message>
    <message>
        <source>%1 (%2, %3)</source>
        <translation>%1 (%2, %3)</translation>
    </message>
    <message>
        <source>zorvan plot: the picture has no room for a legend that covers nothing; it is drawn without one</source>
        <translation>zorvan plot: Das Bild hat keinen Platz für eine Legende, die nichts verdeckt; es wird ohne sie gezeichnet</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>PNG Image (*.png)</source>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <source>PDF Document (*.pdf)</source>
        <translation>PDF-Dokument (*.pdf)</translation>
    </message>
    <message>
        <source>X3D Document (*.x3d)</source>
        <translation>X3D-Dokument (*.x3d)</translation>
    </message>
    <message>
        <source>STL Document (*.stl)</source>
        <translation>STL-Dokument (*.stl)</translation>
    </message>
    <message>
        <source>Binary STL Document (*.stl)</source>
        <translation>Binäres STL-Dokument (*.stl)</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>it is not an object</source>
        <translation>sie ist kein Objekt</translation>
    </message>
    <message>
        <source>it has no formula text</source>
        <translation>sie hat keinen Formeltext</translation>
    </message>
    <message>
        <source>its name is not a text</source>
        <translation>ihr Name ist kein Text</translation>
    </message>
    <message>
        <source>its colour is not a colour</source>
        <translation>ihre Farbe ist keine Farbe</translation>
    </message>
    <message>
        <source>its visibility is not true or false</source>
        <translation>ihre Sichtbarkeit ist weder wahr noch falsch</translation>
    </message>
    <message>
        <source>its space is neither &quot;2d&quot; nor &quot;3d&quot;</source>
        <translation>ihr Raum ist weder &quot;2d&quot; noch &quot;3d&quot;</translation>
    </message>
    <message>
        <source>the viewport is damaged</source>
        <translation>Der Ausschnitt ist beschädigt</translation>
    </message>
    <message>
        <source>the viewport is empty</source>
        <translation>Der Ausschnitt ist leer</translation>
    </message>
    <message>
        <source>the grid style is unknown</source>
        <translation>Die Gitterart ist unbekannt</translation>
    </message>
    <message>
        <source>the grid switch is not true or false</source>
        <translation>Der Gitterschalter ist weder wahr noch falsch</translation>
    </message>
    <message>
        <source>the π ticks switch is not true or false</source>
        <translation>Der Schalter für π-Skalenstriche ist weder wahr noch falsch</translation>
    </message>
    <message>
        <source>the angle unit is unknown</source>
        <translation>Die Winkeleinheit ist unbekannt</translation>
    </message>
    <message>
        <source>the 3D plot style is unknown</source>
        <translation>Der 3D-Darstellungsstil ist unbekannt</translation>
    </message>
    <message>
        <source>the tab is neither &quot;2d&quot; nor &quot;3d&quot;</source>
        <translation>Der Reiter ist weder &quot;2d&quot; noch &quot;3d&quot;</translation>
    </message>
    <message>
        <source>The file is damaged or incomplete (%1 at byte %2).</source>
        <translation>Die Datei ist beschädigt oder unvollständig (%1 bei Byte %2).</translation>
    </message>
    <message>
        <source>The file is not a Zorvan session.</source>
        <translation>Die Datei ist keine Zorvan-Sitzung.</translation>
    </message>
    <message>
        <source>The session has no valid format version.</source>
        <translation>Die Sitzung hat keine gültige Formatversion.</translation>
    </message>
    <message>
        <source>The session was written in a newer format (version %1); this program reads version %2.</source>
        <translation>Die Sitzung wurde in einem neueren Format geschrieben (Version %1); dieses Programm liest Version %2.</translation>
    </message>
    <message>
        <source>The session is damaged: it has no list of plots.</source>
        <translation>Die Sitzung ist beschädigt: Sie hat keine Liste von Darstellungen.</translation>
    </message>
    <message>
        <source>The session is damaged: plot %1 is unreadable, %2.</source>
        <translation>Die Sitzung ist beschädigt: Darstellung %1 ist unlesbar, %2.</translation>
    </message>
    <message>
        <source>the view settings are not an object</source>
        <translation>Die Ansichtseinstellungen sind kein Objekt</translation>
    </message>
    <message>
        <source>The session is damaged: %1.</source>
        <translation>Die Sitzung ist beschädigt: %1.</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>it has no text</source>
        <translation>sie hat keinen Text</translation>
    </message>
    <message>
        <source>its range is damaged</source>
        <translation>ihr Bereich ist beschädigt</translation>
    </message>
    <message>
        <source>its parameter flag is not true or false</source>
        <translation>ihre Parameter-Angabe ist weder true noch false</translation>
    </message>
    <message>
        <source>The session is damaged: its definitions are not a list.</source>
        <translation>Die Sitzung ist beschädigt: ihre Definitionen sind keine Liste.</translation>
    </message>
    <message>
        <source>The session is damaged: definition %1 is unreadable, %2.</source>
        <translation>Die Sitzung ist beschädigt: Definition %1 ist unlesbar, %2.</translation>
    </message>
    <message>
        <source>the viewport is too wide or too narrow to draw</source>
        <translation>der Ausschnitt ist zu breit oder zu schmal zum Zeichnen</translation>
    </message>
</context>
<context>
    <name>Studio</name>
    <message>
        <source>zorvan-studio: --tab takes 2d or 3d, not &quot;%1&quot;</source>
        <translation>zorvan-studio: --tab nimmt 2d oder 3d, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>zorvan-studio: cannot write %1: %2</source>
        <translation>zorvan-studio: %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Add %1</source>
        <translation>%1 hinzufügen</translation>
    </message>
    <message>
        <source>Add Plots</source>
        <translation>Darstellungen hinzufügen</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>%1 entfernen</translation>
    </message>
    <message>
        <source>Recolour %1</source>
        <translation>%1 umfärben</translation>
    </message>
    <message>
        <source>Hide %1</source>
        <translation>%1 ausblenden</translation>
    </message>
    <message>
        <source>Show %1</source>
        <translation>%1 einblenden</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <translation>%1 umbenennen</translation>
    </message>
    <message>
        <source>Edit %1</source>
        <translation>%1 bearbeiten</translation>
    </message>
    <message>
        <source>zorvan-studio: the window needs a display; on a machine without one run it as &apos;xvfb-run -a zorvan-studio ...&apos;</source>
        <translation>zorvan-studio: Das Fenster braucht eine Anzeige; auf einem Rechner ohne Anzeige als &apos;xvfb-run -a zorvan-studio ...&apos; aufrufen</translation>
    </message>
    <message>
        <source>column %1</source>
        <translation>Spalte %1</translation>
    </message>
    <message>
        <source>Show the window, write its picture to FILE (PNG) and exit; a refused file or formula is reported and the status is 1.</source>
        <translation>Das Fenster zeigen, sein Bild in DATEI (PNG) schreiben und beenden; eine abgelehnte Datei oder Formel wird gemeldet, und der Status ist 1.</translation>
    </message>
    <message>
        <source>The tab to show: 2d or 3d.</source>
        <translation>Der zu zeigende Reiter: 2d oder 3d.</translation>
    </message>
    <message>
        <source>Print the time from start to the first complete frame (every plot drawn) and exit.</source>
        <translation>Die Zeit vom Start bis zum ersten vollständigen Bild (alle Darstellungen gezeichnet) ausgeben und beenden.</translation>
    </message>
    <message>
        <source>Opens a session file, or starts a new session with the given formulas.</source>
        <translation>Öffnet eine Sitzungsdatei oder beginnt eine neue Sitzung mit den angegebenen Formeln.</translation>
    </message>
    <message>
        <source>A session file (.json), or formulas to plot.</source>
        <translation>Eine Sitzungsdatei (.json) oder darzustellende Formeln.</translation>
    </message>
    <message>
        <source>Define %1</source>
        <translation>%1 definieren</translation>
    </message>
</context>
<context>
    <name>Studio::GalleryDock</name>
    <message>
        <source>Gallery</source>
        <translation>Galerie</translation>
    </message>
    <message>
        <source>&amp;Add to Session</source>
        <translation>Zur Sitzung &amp;hinzufügen</translation>
    </message>
</context>
<context>
    <name>Studio::MainWindow</name>
    <message>
        <source>Zorvan sessions (*.json)</source>
        <translation>Zorvan-Sitzungen (*.json)</translation>
    </message>
    <message>
        <source>Type a formula, then Return</source>
        <translation>Formel eingeben, dann Eingabetaste</translation>
    </message>
    <message>
        <source>2D</source>
        <translation>2D</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>&amp;Remove Plot</source>
        <translation>Darstellung &amp;entfernen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>Ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>Speichern &amp;unter…</translation>
    </message>
    <message>
        <source>&amp;Export Picture…</source>
        <translation>Bild &amp;exportieren…</translation>
    </message>
    <message>
        <source>&amp;Copy Picture</source>
        <translation>Bild &amp;kopieren</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Grid</source>
        <translation>&amp;Gitter</translation>
    </message>
    <message>
        <source>&amp;Show Grid</source>
        <translation>Gitter &amp;anzeigen</translation>
    </message>
    <message>
        <source>&amp;Automatic</source>
        <translation>Au&amp;tomatisch</translation>
    </message>
    <message>
        <source>S&amp;quares</source>
        <translation>&amp;Quadrate</translation>
    </message>
    <message>
        <source>&amp;Polar</source>
        <translation>&amp;Polar</translation>
    </message>
    <message>
        <source>&amp;Crosses</source>
        <translation>&amp;Kreuze</translation>
    </message>
    <message>
        <source>&amp;Horizontal Lines</source>
        <translation>&amp;Horizontale Linien</translation>
    </message>
    <message>
        <source>&amp;Vertical Lines</source>
        <translation>&amp;Vertikale Linien</translation>
    </message>
    <message>
        <source>Ticks in Multiples of &amp;π</source>
        <translation>Skalenstriche in Vielfachen von &amp;π</translation>
    </message>
    <message>
        <source>&amp;Angle Unit</source>
        <translation>&amp;Winkeleinheit</translation>
    </message>
    <message>
        <source>&amp;Radians</source>
        <translation>&amp;Bogenmaß</translation>
    </message>
    <message>
        <source>&amp;Degrees</source>
        <translation>&amp;Grad</translation>
    </message>
    <message>
        <source>&amp;Gradians</source>
        <translation>G&amp;on</translation>
    </message>
    <message>
        <source>3D Plot &amp;Style</source>
        <translation>3D-Dar&amp;stellungsstil</translation>
    </message>
    <message>
        <source>&amp;Points</source>
        <translation>&amp;Punkte</translation>
    </message>
    <message>
        <source>&amp;Lines</source>
        <translation>&amp;Linien</translation>
    </message>
    <message>
        <source>&amp;Solid</source>
        <translation>&amp;Flächen</translation>
    </message>
    <message>
        <source>&amp;Reset View</source>
        <translation>Ansicht &amp;zurücksetzen</translation>
    </message>
    <message>
        <source>Show &amp;Gallery</source>
        <translation>Ga&amp;lerie anzeigen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Formula Language</source>
        <translation>&amp;Formelsprache</translation>
    </message>
    <message>
        <source>&amp;About Zorvan Studio</source>
        <translation>Ü&amp;ber Zorvan Studio</translation>
    </message>
    <message>
        <source>No kind of plot fits this formula.</source>
        <translation>Keine Darstellungsart passt zu dieser Formel.</translation>
    </message>
    <message>
        <source>Cannot plot &quot;%1&quot;: %2</source>
        <translation>&quot;%1&quot; kann nicht dargestellt werden: %2</translation>
    </message>
    <message>
        <source>Colour of %1</source>
        <translation>Farbe von %1</translation>
    </message>
    <message>
        <source>Plot %1 (&quot;%2&quot;) was left out: %3</source>
        <translation>Darstellung %1 (&quot;%2&quot;) wurde ausgelassen: %3</translation>
    </message>
    <message>
        <source>Cannot Open Session</source>
        <translation>Sitzung kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>%1 was not opened.
%2</source>
        <translation>%1 wurde nicht geöffnet.
%2</translation>
    </message>
    <message>
        <source>Opened %1</source>
        <translation>%1 geöffnet</translation>
    </message>
    <message>
        <source>Session Opened with Problems</source>
        <translation>Sitzung mit Problemen geöffnet</translation>
    </message>
    <message>
        <source>%1
Saving the session leaves these plots out of the file.</source>
        <translation>%1
Beim Speichern der Sitzung fehlen diese Darstellungen in der Datei.</translation>
    </message>
    <message>
        <source>Cannot Save Session</source>
        <translation>Sitzung kann nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
    <message>
        <source>Unsaved Changes</source>
        <translation>Ungespeicherte Änderungen</translation>
    </message>
    <message>
        <source>The session has changes that are not saved.</source>
        <translation>Die Sitzung hat Änderungen, die nicht gespeichert sind.</translation>
    </message>
    <message>
        <source>Save them before they are dropped?</source>
        <translation>Sollen sie gespeichert werden, bevor sie verworfen werden?</translation>
    </message>
    <message>
        <source>Open Session</source>
        <translation>Sitzung öffnen</translation>
    </message>
    <message>
        <source>Save Session</source>
        <translation>Sitzung speichern</translation>
    </message>
    <message>
        <source>session.json</source>
        <translation>sitzung.json</translation>
    </message>
    <message>
        <source>PNG Image (*.png)</source>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <source>SVG Image (*.svg)</source>
        <translation>SVG-Bild (*.svg)</translation>
    </message>
    <message>
        <source>PDF Document (*.pdf)</source>
        <translation>PDF-Dokument (*.pdf)</translation>
    </message>
    <message>
        <source>A 3D picture is written as PNG, PDF, STL or X3D, not as &quot;%1&quot;.</source>
        <translation>Ein 3D-Bild wird als PNG, PDF, STL oder X3D geschrieben, nicht als &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Cannot write %1.</source>
        <translation>%1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Cannot Export Picture</source>
        <translation>Bild kann nicht exportiert werden</translation>
    </message>
    <message>
        <source>Wrote %1</source>
        <translation>%1 geschrieben</translation>
    </message>
    <message>
        <source>Export Picture</source>
        <translation>Bild exportieren</translation>
    </message>
    <message>
        <source>The Formula Language</source>
        <translation>Die Formelsprache</translation>
    </message>
    <message>
        <source>About Zorvan Studio</source>
        <translation>Über Zorvan Studio</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Zorvan Studio %1&lt;/h3&gt;&lt;p&gt;Plots formulas as curves and surfaces: type a formula and press Return, or pick one from the gallery.&lt;/p&gt;&lt;p&gt;Built with Qt %2.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Zorvan Studio %1&lt;/h3&gt;&lt;p&gt;Stellt Formeln als Kurven und Flächen dar: Geben Sie eine Formel ein und drücken Sie die Eingabetaste, oder wählen Sie eine aus der Galerie.&lt;/p&gt;&lt;p&gt;Erstellt mit Qt %2.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>Liste &amp;leeren</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>%1[*] — Zorvan Studio</source>
        <translation>%1[*] — Zorvan Studio</translation>
    </message>
    <message>
        <source>No surface is shown: an %1 file holds the shown surfaces only.</source>
        <translation>Keine Fläche wird gezeigt: eine %1-Datei enthält nur die gezeigten Flächen.</translation>
    </message>
    <message>
        <source>Another plot is named &quot;%1&quot;; the name stays as it was.</source>
        <translation>Eine andere Darstellung heißt bereits &quot;%1&quot;; der Name bleibt unverändert.</translation>
    </message>
    <message>
        <source>L&amp;it</source>
        <translation>&amp;Beleuchtet</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not drawn: %2</source>
        <translation>„%1“ wird nicht gezeichnet: %2</translation>
    </message>
    <message>
        <source>Drawing %1 … (Esc stops)</source>
        <translation>Zeichne %1 … (Esc bricht ab)</translation>
    </message>
    <message>
        <source>Drawing stopped; the plots show what they had.</source>
        <translation>Zeichnen abgebrochen; die Darstellungen zeigen ihren letzten Stand.</translation>
    </message>
    <message>
        <source>S&amp;top Drawing</source>
        <translation>Zeichnen &amp;abbrechen</translation>
    </message>
    <message>
        <source>%1 is a plot in space: it is drawn in the 3D tab.</source>
        <translation>%1 ist eine Darstellung im Raum: sie wird im Reiter 3D gezeichnet.</translation>
    </message>
    <message>
        <source>%1 is a plot in the plane: it is drawn in the 2D tab.</source>
        <translation>%1 ist eine Darstellung in der Ebene: sie wird im Reiter 2D gezeichnet.</translation>
    </message>
    <message>
        <source>Definition %1 (&quot;%2&quot;) was left out: %3</source>
        <translation>Definition %1 (&quot;%2&quot;) wurde ausgelassen: %3</translation>
    </message>
    <message>
        <source>Picture Size</source>
        <translation>Bildgröße</translation>
    </message>
    <message>
        <source> px</source>
        <translation> px</translation>
    </message>
    <message>
        <source>&amp;Width:</source>
        <translation>&amp;Breite:</translation>
    </message>
    <message>
        <source>&amp;Height:</source>
        <translation>&amp;Höhe:</translation>
    </message>
    <message>
        <source>%1 no longer exists; it is taken off the list.</source>
        <translation>%1 gibt es nicht mehr; die Datei wird aus der Liste genommen.</translation>
    </message>
    <message>
        <source>&amp;Fit to Curves</source>
        <translation>An &amp;Kurven anpassen</translation>
    </message>
</context>
<context>
    <name>Studio::ParameterPanel</name>
    <message>
        <source>Smallest value of %1</source>
        <translation>Kleinster Wert von %1</translation>
    </message>
    <message>
        <source>Largest value of %1</source>
        <translation>Größter Wert von %1</translation>
    </message>
    <message>
        <source>Step of %1</source>
        <translation>Schrittweite von %1</translation>
    </message>
    <message>
        <source>step</source>
        <translation>Schritt</translation>
    </message>
    <message>
        <source>Stop sweeping %1</source>
        <translation>Durchlauf von %1 anhalten</translation>
    </message>
    <message>
        <source>Sweep %1 over its range</source>
        <translation>%1 über seinen Bereich durchlaufen</translation>
    </message>
</context>
<context>
    <name>Studio::PlotListModel</name>
    <message>
        <source>%1: %2 (%3)</source>
        <translation>%1: %2 (%3)</translation>
    </message>
    <message>
        <source>Formula</source>
        <translation>Formel</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>2D</source>
        <translation>2D</translation>
    </message>
    <message>
        <source>No kind of plot fits this formula.</source>
        <translation>Keine Darstellungsart passt zu dieser Formel.</translation>
    </message>
    <message>
        <source>Not drawn: &quot;%1&quot;: %2
The plot shows its last good formula.</source>
        <translation>Nicht gezeichnet: „%1“: %2
Die Darstellung zeigt ihre letzte gültige Formel.</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Raum</translation>
    </message>
</context>
<context>
    <name>Studio::ShownPlots</name>
    <message>
        <source>Drawing was stopped: the plot shows what it had. A change of the window or the formula draws it again.</source>
        <translation>Das Zeichnen wurde abgebrochen: die Darstellung zeigt ihren letzten Stand. Eine Änderung des Ausschnitts oder der Formel zeichnet sie neu.</translation>
    </message>
</context>
<context>
    <name>Studio::View2D</name>
    <message>
        <source>%1   slope=%2</source>
        <translation>%1   Steigung=%2</translation>
    </message>
    <message>
        <source>A 2D picture is written as PNG, SVG or PDF, not as &quot;%1&quot;.</source>
        <translation>Ein 2D-Bild wird als PNG, SVG oder PDF geschrieben, nicht als &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>Zorvan::Language</name>
    <message>
        <source>The ratio of a circle&apos;s circumference to its diameter</source>
        <translation>Das Verhältnis von Umfang und Durchmesser eines Kreises</translation>
    </message>
    <message>
        <source>Euler&apos;s number, the base of the natural logarithm</source>
        <translation>Die eulersche Zahl, die Basis des natürlichen Logarithmus</translation>
    </message>
    <message>
        <source>The truth value true</source>
        <translation>Der Wahrheitswert wahr</translation>
    </message>
    <message>
        <source>The truth value false</source>
        <translation>Der Wahrheitswert falsch</translation>
    </message>
    <message>
        <source>Positive infinity</source>
        <translation>Positiv unendlich</translation>
    </message>
    <message>
        <source>Not a number, the value of an undefined result</source>
        <translation>Keine Zahl (NaN), der Wert eines undefinierten Ergebnisses</translation>
    </message>
    <message>
        <source>Addition; vectors add element-wise</source>
        <translation>Addition; Vektoren werden elementweise addiert</translation>
    </message>
    <message>
        <source>Subtraction; vectors subtract element-wise</source>
        <translation>Subtraktion; Vektoren werden elementweise subtrahiert</translation>
    </message>
    <message>
        <source>Negation: -x^2 is -(x^2)</source>
        <translation>Negation: -x^2 ist -(x^2)</translation>
    </message>
    <message>
        <source>Multiplication, also written without * after a number or &apos;)&apos;: 2x</source>
        <translation>Multiplikation, nach einer Zahl oder &apos;)&apos; auch ohne * geschrieben: 2x</translation>
    </message>
    <message>
        <source>Division</source>
        <translation>Division</translation>
    </message>
    <message>
        <source>Power, right associative: 2^3^2 is 2^9</source>
        <translation>Potenz, rechtsassoziativ: 2^3^2 ist 2^9</translation>
    </message>
    <message>
        <source>Factorial, the gamma function for non-integers</source>
        <translation>Fakultät, für nicht ganze Zahlen die Gammafunktion</translation>
    </message>
    <message>
        <source>Equal; a top-level = makes the formula an equation</source>
        <translation>Gleich; ein = auf oberster Ebene macht die Formel zu einer Gleichung</translation>
    </message>
    <message>
        <source>Not equal</source>
        <translation>Ungleich</translation>
    </message>
    <message>
        <source>Less than</source>
        <translation>Kleiner als</translation>
    </message>
    <message>
        <source>Less than or equal</source>
        <translation>Kleiner oder gleich</translation>
    </message>
    <message>
        <source>Greater than</source>
        <translation>Größer als</translation>
    </message>
    <message>
        <source>Greater than or equal</source>
        <translation>Größer oder gleich</translation>
    </message>
    <message>
        <source>True when both operands are true</source>
        <translation>Wahr, wenn beide Operanden wahr sind</translation>
    </message>
    <message>
        <source>True when either operand is true</source>
        <translation>Wahr, wenn mindestens ein Operand wahr ist</translation>
    </message>
    <message>
        <source>True when exactly one operand is true</source>
        <translation>Wahr, wenn genau ein Operand wahr ist</translation>
    </message>
    <message>
        <source>True when the operand is false</source>
        <translation>Wahr, wenn der Operand falsch ist</translation>
    </message>
    <message>
        <source>Sine of an angle in radians</source>
        <translation>Sinus eines Winkels im Bogenmaß</translation>
    </message>
    <message>
        <source>Cosine of an angle in radians</source>
        <translation>Kosinus eines Winkels im Bogenmaß</translation>
    </message>
    <message>
        <source>Tangent of an angle in radians</source>
        <translation>Tangens eines Winkels im Bogenmaß</translation>
    </message>
    <message>
        <source>Cotangent, 1/tan(x)</source>
        <translation>Kotangens, 1/tan(x)</translation>
    </message>
    <message>
        <source>Secant, 1/cos(x)</source>
        <translation>Sekans, 1/cos(x)</translation>
    </message>
    <message>
        <source>Cosecant, 1/sin(x)</source>
        <translation>Kosekans, 1/sin(x)</translation>
    </message>
    <message>
        <source>Inverse sine, in radians</source>
        <translation>Arkussinus, im Bogenmaß</translation>
    </message>
    <message>
        <source>Inverse cosine, in radians</source>
        <translation>Arkuskosinus, im Bogenmaß</translation>
    </message>
    <message>
        <source>Inverse tangent, in radians</source>
        <translation>Arkustangens, im Bogenmaß</translation>
    </message>
    <message>
        <source>Hyperbolic sine</source>
        <translation>Sinus hyperbolicus</translation>
    </message>
    <message>
        <source>Hyperbolic cosine</source>
        <translation>Kosinus hyperbolicus</translation>
    </message>
    <message>
        <source>Hyperbolic tangent</source>
        <translation>Tangens hyperbolicus</translation>
    </message>
    <message>
        <source>Inverse hyperbolic sine</source>
        <translation>Areasinus hyperbolicus</translation>
    </message>
    <message>
        <source>Inverse hyperbolic cosine</source>
        <translation>Areakosinus hyperbolicus</translation>
    </message>
    <message>
        <source>Inverse hyperbolic tangent</source>
        <translation>Areatangens hyperbolicus</translation>
    </message>
    <message>
        <source>The exponential function, e to the power x</source>
        <translation>Die Exponentialfunktion, e hoch x</translation>
    </message>
    <message>
        <source>Natural logarithm</source>
        <translation>Natürlicher Logarithmus</translation>
    </message>
    <message>
        <source>Logarithm to base 10</source>
        <translation>Logarithmus zur Basis 10</translation>
    </message>
    <message>
        <source>Square root</source>
        <translation>Quadratwurzel</translation>
    </message>
    <message>
        <source>Real n-th root, negative for odd n and negative x</source>
        <translation>Reelle n-te Wurzel, negativ für ungerades n und negatives x</translation>
    </message>
    <message>
        <source>Absolute value</source>
        <translation>Betrag</translation>
    </message>
    <message>
        <source>The sign of x: -1, 0 or 1</source>
        <translation>Das Vorzeichen von x: -1, 0 oder 1</translation>
    </message>
    <message>
        <source>The largest integer not above x</source>
        <translation>Die größte ganze Zahl, die nicht größer als x ist</translation>
    </message>
    <message>
        <source>The smallest integer not below x</source>
        <translation>Die kleinste ganze Zahl, die nicht kleiner als x ist</translation>
    </message>
    <message>
        <source>The nearest integer, halves away from zero</source>
        <translation>Die nächste ganze Zahl, Hälften von null weg gerundet</translation>
    </message>
    <message>
        <source>The smallest of the arguments</source>
        <translation>Das kleinste der Argumente</translation>
    </message>
    <message>
        <source>The largest of the arguments</source>
        <translation>Das größte der Argumente</translation>
    </message>
    <message>
        <source>Remainder of a/b with the sign of b; NaN for b = 0</source>
        <translation>Rest von a/b mit dem Vorzeichen von b; NaN für b = 0</translation>
    </message>
    <message>
        <source>A vector of its components</source>
        <translation>Ein Vektor aus seinen Komponenten</translation>
    </message>
    <message>
        <source>The value of the first branch whose condition holds</source>
        <translation>Der Wert des ersten Zweigs, dessen Bedingung erfüllt ist</translation>
    </message>
    <message>
        <source>Sum of the body for k from a to b in steps of 1</source>
        <translation>Summe des Rumpfs für k von a bis b in Schritten von 1</translation>
    </message>
    <message>
        <source>Product of the body for k from a to b in steps of 1</source>
        <translation>Produkt des Rumpfs für k von a bis b in Schritten von 1</translation>
    </message>
    <message>
        <source>The derivative of the body by x, as a function of x</source>
        <translation>Die Ableitung des Rumpfs nach x, als Funktion von x</translation>
    </message>
    <message>
        <source>The polar angle, as p and q: r=1+cos(θ) is a polar curve</source>
        <translation>Der Polarwinkel, wie p und q: r=1+cos(θ) ist eine Polarkurve</translation>
    </message>
    <message>
        <source>The polar angle, as p and q: r=1+cos(theta) is a polar curve</source>
        <translation>Der Polarwinkel, wie p und q: r=1+cos(theta) ist eine Polarkurve</translation>
    </message>
    <message>
        <source>Absolute value, as abs(x); bars nest: ||x|-1|</source>
        <translation>Betrag, wie abs(x); Betragsstriche lassen sich schachteln: ||x|-1|</translation>
    </message>
    <message>
        <source>Power with superscript digits: x² is x^2, x⁻¹ is x^-1</source>
        <translation>Potenz mit hochgestellten Ziffern: x² ist x^2, x⁻¹ ist x^-1</translation>
    </message>
    <message>
        <source>Function definition, as f := x-&gt;...</source>
        <translation>Funktionsdefinition, wie f := x-&gt;...</translation>
    </message>
    <message>
        <source>Multiplication, as *</source>
        <translation>Multiplikation, wie *</translation>
    </message>
    <message>
        <source>Division, as /</source>
        <translation>Division, wie /</translation>
    </message>
    <message>
        <source>Subtraction and negation, as -</source>
        <translation>Subtraktion und Vorzeichen, wie -</translation>
    </message>
</context>
<context>
    <name>dictionary</name>
    <message>
        <source>The parabola y = x²/4, a conic section</source>
        <translation>Die Parabel y = x²/4, ein Kegelschnitt</translation>
    </message>
    <message>
        <source>A cubic with two turning points</source>
        <translation>Eine kubische Funktion mit zwei Extrempunkten</translation>
    </message>
    <message>
        <source>The sine wave</source>
        <translation>Die Sinuswelle</translation>
    </message>
    <message>
        <source>The tangent, broken at each of its poles</source>
        <translation>Der Tangens, an jedem seiner Pole unterbrochen</translation>
    </message>
    <message>
        <source>The rectangular hyperbola y = 4/x</source>
        <translation>Die gleichseitige Hyperbel y = 4/x</translation>
    </message>
    <message>
        <source>The bell curve of the normal distribution</source>
        <translation>Die Glockenkurve der Normalverteilung</translation>
    </message>
    <message>
        <source>The sinc function sin(x)/x, the shape of a diffraction pattern</source>
        <translation>Die sinc-Funktion sin(x)/x, die Form eines Beugungsmusters</translation>
    </message>
    <message>
        <source>A damped oscillation</source>
        <translation>Eine gedämpfte Schwingung</translation>
    </message>
    <message>
        <source>The catenary, the shape of a hanging chain</source>
        <translation>Die Kettenlinie, die Form einer hängenden Kette</translation>
    </message>
    <message>
        <source>The absolute value, a V</source>
        <translation>Der Betrag, ein V</translation>
    </message>
    <message>
        <source>The floor function, a staircase</source>
        <translation>Die Abrundungsfunktion, eine Treppe</translation>
    </message>
    <message>
        <source>The parabola x = y²/4, opening to the right</source>
        <translation>Die Parabel x = y²/4, nach rechts geöffnet</translation>
    </message>
    <message>
        <source>A sine wave along the y axis</source>
        <translation>Eine Sinuswelle entlang der y-Achse</translation>
    </message>
    <message>
        <source>The cardioid, the heart-shaped path of a point on a circle rolling around another</source>
        <translation>Die Kardioide, die herzförmige Bahn eines Punktes auf einem Kreis, der um einen anderen rollt</translation>
    </message>
    <message>
        <source>The limaçon of Pascal, with its inner loop</source>
        <translation>Die pascalsche Schnecke mit ihrer inneren Schleife</translation>
    </message>
    <message>
        <source>A rose of three petals</source>
        <translation>Eine Rosenkurve mit drei Blättern</translation>
    </message>
    <message>
        <source>A rose of four petals</source>
        <translation>Eine Rosenkurve mit vier Blättern</translation>
    </message>
    <message>
        <source>The spiral of Archimedes, r growing with the angle</source>
        <translation>Die archimedische Spirale, r wächst mit dem Winkel</translation>
    </message>
    <message>
        <source>The logarithmic spiral, which keeps its shape when scaled</source>
        <translation>Die logarithmische Spirale, die beim Skalieren ihre Form behält</translation>
    </message>
    <message>
        <source>The butterfly curve</source>
        <translation>Die Schmetterlingskurve</translation>
    </message>
    <message>
        <source>The heart curve</source>
        <translation>Die Herzkurve</translation>
    </message>
    <message>
        <source>A Lissajous figure with frequencies 3 : 2</source>
        <translation>Eine Lissajous-Figur mit den Frequenzen 3 : 2</translation>
    </message>
    <message>
        <source>A Lissajous figure with frequencies 5 : 4</source>
        <translation>Eine Lissajous-Figur mit den Frequenzen 5 : 4</translation>
    </message>
    <message>
        <source>The astroid, a star of four cusps</source>
        <translation>Die Astroide, ein Stern mit vier Spitzen</translation>
    </message>
    <message>
        <source>The deltoid, traced by a circle rolling inside one three times its size</source>
        <translation>Die Deltoide, gezeichnet von einem Kreis, der in einem dreimal so großen abrollt</translation>
    </message>
    <message>
        <source>The cycloid, the path of a point on a rolling wheel</source>
        <translation>Die Zykloide, die Bahn eines Punktes auf einem rollenden Rad</translation>
    </message>
    <message>
        <source>A hypotrochoid, as drawn with a spirograph</source>
        <translation>Eine Hypotrochoide, wie mit einem Spirographen gezeichnet</translation>
    </message>
    <message>
        <source>The involute of a circle, unwound like a taut string</source>
        <translation>Die Kreisevolvente, abgewickelt wie ein straff gespannter Faden</translation>
    </message>
    <message>
        <source>A circle of radius 5</source>
        <translation>Ein Kreis mit dem Radius 5</translation>
    </message>
    <message>
        <source>An ellipse with half-axes 8 and 4</source>
        <translation>Eine Ellipse mit den Halbachsen 8 und 4</translation>
    </message>
    <message>
        <source>A hyperbola with its two branches</source>
        <translation>Eine Hyperbel mit ihren zwei Ästen</translation>
    </message>
    <message>
        <source>The folium of Descartes</source>
        <translation>Das kartesische Blatt</translation>
    </message>
    <message>
        <source>The lemniscate of Bernoulli, a figure eight</source>
        <translation>Die Lemniskate von Bernoulli, eine liegende Acht</translation>
    </message>
    <message>
        <source>An oval of Cassini: the product of the distances to two foci is constant</source>
        <translation>Eine cassinische Kurve: Das Produkt der Abstände zu zwei Brennpunkten ist konstant</translation>
    </message>
    <message>
        <source>The devil&apos;s curve</source>
        <translation>Die Teufelskurve</translation>
    </message>
    <message>
        <source>An elliptic curve</source>
        <translation>Eine elliptische Kurve</translation>
    </message>
    <message>
        <source>The trifolium, a clover of three leaves</source>
        <translation>Das Trifolium, ein dreiblättriges Kleeblatt</translation>
    </message>
    <message>
        <source>The heart as an implicit curve</source>
        <translation>Das Herz als implizite Kurve</translation>
    </message>
    <message>
        <source>The zero lines of sin(x) + cos(y), a grid of wavy diagonals</source>
        <translation>Die Nulllinien von sin(x) + cos(y), ein Gitter aus welligen Diagonalen</translation>
    </message>
    <message>
        <source>The lemniscate in polar form, r² = 64 cos 2p</source>
        <translation>Die Lemniskate in Polarform, r² = 64 cos 2p</translation>
    </message>
    <message>
        <source>A rose of three petals in polar form, r = 6 cos 3p</source>
        <translation>Eine Rosenkurve mit drei Blättern in Polarform, r = 6 cos 3p</translation>
    </message>
    <message>
        <source>A helix, the thread of a screw</source>
        <translation>Eine Schraubenlinie, das Gewinde einer Schraube</translation>
    </message>
    <message>
        <source>The trefoil knot</source>
        <translation>Der Kleeblattknoten</translation>
    </message>
    <message>
        <source>Viviani&apos;s curve, where a sphere meets a cylinder</source>
        <translation>Die vivianische Kurve, wo eine Kugel einen Zylinder schneidet</translation>
    </message>
    <message>
        <source>A conical spiral, wound on a cone</source>
        <translation>Eine Kegelspirale, auf einen Kegel gewickelt</translation>
    </message>
    <message>
        <source>The saddle z = (x² - y²)/4</source>
        <translation>Die Sattelfläche z = (x² - y²)/4</translation>
    </message>
    <message>
        <source>The monkey saddle, with room for two legs and a tail</source>
        <translation>Der Affensattel, mit Platz für zwei Beine und einen Schwanz</translation>
    </message>
    <message>
        <source>The sombrero, sin(r)/r turned about the z axis</source>
        <translation>Der Sombrero, sin(r)/r um die z-Achse gedreht</translation>
    </message>
    <message>
        <source>A paraboloid, the shape of a satellite dish</source>
        <translation>Ein Paraboloid, die Form einer Satellitenschüssel</translation>
    </message>
    <message>
        <source>A Gaussian hill</source>
        <translation>Ein gaußscher Hügel</translation>
    </message>
    <message>
        <source>An egg crate of bumps and hollows</source>
        <translation>Ein Eierkarton aus Buckeln und Mulden</translation>
    </message>
    <message>
        <source>A rippled wall, y = F(x, z)</source>
        <translation>Eine gewellte Wand, y = F(x, z)</translation>
    </message>
    <message>
        <source>A paraboloid opening along the x axis, x = F(y, z)</source>
        <translation>Ein entlang der x-Achse geöffnetes Paraboloid, x = F(y, z)</translation>
    </message>
    <message>
        <source>A double cone in cylindrical coordinates, z = r</source>
        <translation>Ein Doppelkegel in Zylinderkoordinaten, z = r</translation>
    </message>
    <message>
        <source>The helicoid, a spiral staircase: z = p</source>
        <translation>Die Wendelfläche, eine Wendeltreppe: z = p</translation>
    </message>
    <message>
        <source>The sphere of radius 3 in spherical coordinates</source>
        <translation>Die Kugel mit dem Radius 3 in Kugelkoordinaten</translation>
    </message>
    <message>
        <source>A bumpy sphere</source>
        <translation>Eine holprige Kugel</translation>
    </message>
    <message>
        <source>The torus, a doughnut</source>
        <translation>Der Torus, ein Donut</translation>
    </message>
    <message>
        <source>A Klein bottle, in its figure-eight immersion</source>
        <translation>Eine kleinsche Flasche, in ihrer Achter-Immersion</translation>
    </message>
    <message>
        <source>The Möbius strip, a band with one side</source>
        <translation>Das Möbiusband, ein Band mit nur einer Seite</translation>
    </message>
    <message>
        <source>A ball of radius 4</source>
        <translation>Eine Kugel mit dem Radius 4</translation>
    </message>
    <message>
        <source>The gyroid, a minimal surface that divides space into two twisted labyrinths</source>
        <translation>Das Gyroid, eine Minimalfläche, die den Raum in zwei verschlungene Labyrinthe teilt</translation>
    </message>
    <message>
        <source>A torus as an implicit surface</source>
        <translation>Ein Torus als implizite Fläche</translation>
    </message>
    <message>
        <source>A hyperboloid of one sheet, a cooling tower</source>
        <translation>Ein einschaliges Hyperboloid, ein Kühlturm</translation>
    </message>
    <message>
        <source>A double cone</source>
        <translation>Ein Doppelkegel</translation>
    </message>
    <message>
        <source>A rounded cube, x⁴ + y⁴ + z⁴ = 81</source>
        <translation>Ein abgerundeter Würfel, x⁴ + y⁴ + z⁴ = 81</translation>
    </message>
    <message>
        <source>A heart in space</source>
        <translation>Ein Herz im Raum</translation>
    </message>
    <message>
        <source>The disc of radius 3: the circle itself belongs to it</source>
        <translation>Die Kreisscheibe mit Radius 3: der Kreis selbst gehört dazu</translation>
    </message>
    <message>
        <source>The points below the parabola y = x²</source>
        <translation>Die Punkte unterhalb der Parabel y = x²</translation>
    </message>
    <message>
        <source>A square standing on its corner, without its edges</source>
        <translation>Ein auf der Spitze stehendes Quadrat, ohne seine Kanten</translation>
    </message>
    <message>
        <source>The ring between two circles</source>
        <translation>Der Ring zwischen zwei Kreisen</translation>
    </message>
    <message>
        <source>A checkerboard of the quadrants where x and y share a sign</source>
        <translation>Ein Schachbrett der Quadranten, in denen x und y dasselbe Vorzeichen haben</translation>
    </message>
    <message>
        <source>The inside of a limaçon, in polar coordinates</source>
        <translation>Das Innere einer Pascalschen Schnecke, in Polarkoordinaten</translation>
    </message>
</context>
</TS>
