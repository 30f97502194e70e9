// SPDX-License-Identifier: MIT
#ifndef ZORVAN_TESTS_TOOLRUN_H
#define ZORVAN_TESTS_TOOLRUN_H

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of the command line tool as a user starts it: its exit status (-1 when it crashed or
// did not end in time) and what it wrote on standard output and standard error.
struct ToolRun
{
    int status = -1;
    QString out;
    QString err;
};

struct ToolOptions
{
    // Added to (or, with an empty value, removed from) the test's own environment.
    QList<QPair<QString, QString>> environment;
    // A file standard output is written to instead of being read back ("/dev/full").
    QString outputFile;
    int timeout = 60000;
};

// Runs the tool at `program` (the tests name it through ZORVAN_TOOL) with `arguments`.
inline ToolRun runToolProgram(const QString& program, const QStringList& arguments,
                              const ToolOptions& options = ToolOptions())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& variable : options.environment) {
        if (variable.second.isNull())
            environment.remove(variable.first);
        else
            environment.insert(variable.first, variable.second);
    }
    process.setProcessEnvironment(environment);
    if (!options.outputFile.isEmpty())
        process.setStandardOutputFile(options.outputFile);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(options.timeout)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("timed out");
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The options of a run with no display at all: no X or Wayland display, no platform chosen.
inline ToolOptions withoutDisplay()
{
    ToolOptions options;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        options.environment.append(qMakePair(QString::fromLatin1(name), QString()));
    return options;
}

#ifdef ZORVAN_TOOL
inline ToolRun runZorvan(const QStringList& arguments, const ToolOptions& options = ToolOptions())
{
    return runToolProgram(QStringLiteral(ZORVAN_TOOL), arguments, options);
}
#endif

#endif
