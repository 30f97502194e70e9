// SPDX-License-Identifier: MIT
// One keystroke in a formula of 2,000 characters: colouring the changed text, deciding whether
// the formula is correct and finding the help for the call at the cursor. Measured on the
// highlighter and catalogue alone, and on the whole editor with a key event (which adds Qt's
// text layout and the completer).
#include <ZorvanGui/algebrahighlighter.h>
#include <ZorvanGui/operatorsmodel.h>
#include <ZorvanWidgets/expressionedit.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

using namespace Zorvan;

namespace {

// About 2,000 characters of calls, sums and products, all on one line.
QString longFormula()
{
    const QString piece = QStringLiteral("sin(x)*2.5+root(x^2+1, 3)-max(x, cos(x/2), 7)/sqrt(abs(x)+1)+");
    QString text;
    while (text.size() + piece.size() < 2000)
        text += piece;
    return text + QStringLiteral("ln(x^2+1)");
}

// Where the keystrokes go: inside root( , ) of the middle piece, before its "3".
int keyPosition(const QString& text)
{
    return text.indexOf(QStringLiteral(", 3)"), text.size() / 2) + 2;
}

void BM_KeystrokeHighlighter(benchmark::State& state)
{
    QTextDocument doc;
    AlgebraHighlighter highlighter(&doc);
    OperatorsModel operators;
    doc.setPlainText(longFormula());
    highlighter.rehighlight();
    const int at = keyPosition(doc.toPlainText());
    bool insert = true;
    for (auto _ : state) {
        QTextCursor c(&doc);
        c.setPosition(at);
        if (insert) {
            c.insertText(QStringLiteral("7"));
        } else {
            c.setPosition(at + 1, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        insert = !insert;
        highlighter.setCursorPosition(c.position());
        const bool correct = highlighter.isCorrect();
        const QModelIndex index = operators.indexForOperatorName(highlighter.editingName());
        const QString help = operators.parameterHelp(index, highlighter.editingParameter(),
                                                     highlighter.editingBounds());
        benchmark::DoNotOptimize(correct);
        benchmark::DoNotOptimize(help.size());
        if (!correct || help.isEmpty())
            state.SkipWithError("the formula should be correct and the cursor in a call");
    }
    state.counters["characters"] = doc.characterCount() - 1;
}
BENCHMARK(BM_KeystrokeHighlighter)->Unit(benchmark::kMicrosecond);

// Types into `edit`, a key and a backspace in turn, at the key position of the long formula.
template <typename Edit>
void typeInto(benchmark::State& state, Edit& edit)
{
    edit.resize(800, 40);
    edit.show();
    edit.setPlainText(longFormula());
    QTextCursor c = edit.textCursor();
    c.setPosition(keyPosition(edit.toPlainText()));
    edit.setTextCursor(c);
    QCoreApplication::processEvents();
    bool insert = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, insert ? Qt::Key_7 : Qt::Key_Backspace, Qt::NoModifier,
                        insert ? QStringLiteral("7") : QString());
        QCoreApplication::sendEvent(&edit, &press);
        insert = !insert;
    }
    state.counters["characters"] = edit.toPlainText().size();
}

void BM_KeystrokeEditor(benchmark::State& state)
{
    ExpressionEdit edit;
    typeInto(state, edit);
    if (!edit.isCorrect())
        state.SkipWithError("the formula should stay correct");
}
BENCHMARK(BM_KeystrokeEditor)->Unit(benchmark::kMicrosecond);

// The measuring stick: Qt's plain text editor without any colouring, on the same text.
void BM_KeystrokePlainTextEdit(benchmark::State& state)
{
    QPlainTextEdit edit;
    typeInto(state, edit);
}
BENCHMARK(BM_KeystrokePlainTextEdit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
