// SPDX-License-Identifier: MIT
#include "commands.h"
#include "translations.h"

#include <Zorvan/diagnostic.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The reason (errno) of the first write to standard output that failed; 0 while none has.
int outputError = 0;

} // namespace

void printLine(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        noteOutputError(errno);
}

void noteOutputError(int error)
{
    if (outputError == 0)
        outputError = error != 0 ? error : EIO;
}

int finishOutput(int status)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        noteOutputError(errno);
    if (outputError == 0)
        return status;
    printError(QCoreApplication::translate("QCoreApplication", "zorvan: the output could not be written: %1")
                   .arg(QString::fromLocal8Bit(std::strerror(outputError))));
    return status == ExitOk ? ExitRejected : status;
}

// Characters that would end the message or show as nothing are written as escapes.
void printError(const QString& text)
{
    std::fputs(Zorvan::visibleText(text).toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

namespace {

// Stands in for a protected argument while QCommandLineParser reads the others.
const QChar ProtectedMark(0xE000);

QVector<Command> allCommands()
{
    return engineCommands() + plotCommands() + pictureCommands() + exampleCommands();
}

QString overview()
{
    QString text = QCoreApplication::translate("QCoreApplication",
        "Usage: zorvan COMMAND [options] [arguments]\n\n"
        "Evaluates, simplifies, derives and plots formulas.\n\nCommands:\n");
    for (const Command& command : allCommands())
        text += QStringLiteral("  %1 %2\n").arg(command.name, -10).arg(command.summary);
    text += QCoreApplication::translate("QCoreApplication",
        "  %1 show this text, or the options of a command\n\n"
        "Run 'zorvan help COMMAND' for the options of a command.\n"
        "Exit status: 0 success, 1 formula rejected, 2 usage error.").arg(QStringLiteral("help"), -10);
    return text;
}

const Command* findCommand(const QVector<Command>& commands, const QString& name)
{
    for (const Command& command : commands) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

} // namespace

CommandLine::CommandLine(const QString& command, const QString& description)
    : m_command(command)
{
    m_parser.setApplicationDescription(description);
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The tool takes none of Qt's own options: --help-all is kept for habit and tells what
    // --help does, unlisted.
    m_parser.addOption({{QStringLiteral("h"), QStringLiteral("help")},
                        QCoreApplication::translate("QCoreApplication", "Displays help on commandline options.")});
    QCommandLineOption helpAll(QStringLiteral("help-all"));
    helpAll.setFlags(QCommandLineOption::HiddenFromHelp);
    m_parser.addOption(helpAll);
    m_optionNames << QStringLiteral("-h") << QStringLiteral("--help") << QStringLiteral("-?")
                  << QStringLiteral("--help-all") << QStringLiteral("--");
    m_parser.addPositionalArgument(command, QString(), command);
}

void CommandLine::addOption(const QCommandLineOption& option, bool repeatable)
{
    m_parser.addOption(option);
    if (!repeatable && !option.valueName().isEmpty())
        m_single << option;
    for (const QString& name : option.names())
        m_optionNames << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

void CommandLine::addPositionalArgument(const QString& name, const QString& description, const QString& syntax)
{
    m_parser.addPositionalArgument(name, description, syntax);
    m_syntax << (syntax.isEmpty() ? name : syntax);
}

// An argument that starts with '-' is an option when it names one of ours (also as --name=value)
// or looks like an attempt at one ("--word"); otherwise it is a formula such as "-2^2" or "-x".
int CommandLine::parse(const QStringList& arguments)
{
    QStringList prepared{QCoreApplication::applicationFilePath(), m_command};
    for (const QString& argument : arguments.mid(1)) {
        const QString name = argument.section(QLatin1Char('='), 0, 0);
        const bool option = m_optionNames.contains(argument) || m_optionNames.contains(name)
            || (argument.startsWith(QLatin1String("--")) && argument.size() > 2 && argument[2].isLetter());
        if (argument.startsWith(QLatin1Char('-')) && !option) {
            prepared << ProtectedMark + QString::number(m_protected.size());
            m_protected << argument;
        } else {
            prepared << argument;
        }
    }
    if (!m_parser.parse(prepared))
        return usageError(m_parser.errorText());
    if (m_parser.isSet(QStringLiteral("help")) || m_parser.isSet(QStringLiteral("help-all"))) {
        printLine(helpText());
        return ExitOk;
    }
    // An option that takes one value, given twice, would leave one of them unused.
    for (const QCommandLineOption& option : qAsConst(m_single)) {
        if (m_parser.values(option.names().constLast()).size() > 1) {
            QStringList names;
            for (const QString& name : option.names())
                names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            return usageError(QCoreApplication::translate("QCoreApplication", "%1 is given more than once; give it once")
                                  .arg(names.join(QLatin1Char('/'))));
        }
    }
    return -1;
}

// The parser's help with the usage line as the user types it: "zorvan COMMAND [options] ...",
// not the binary's path.
QString CommandLine::helpText() const
{
    QStringList lines = m_parser.helpText().trimmed().split(QLatin1Char('\n'));
    QString usage = QCoreApplication::translate("QCoreApplication", "Usage: zorvan %1 [options]").arg(m_command);
    for (const QString& syntax : m_syntax)
        usage += QLatin1Char(' ') + syntax;
    if (!lines.isEmpty())
        lines[0] = usage;
    // The command's own name is listed among the arguments by the parser; it is no argument.
    lines.removeAll(QStringLiteral("  ") + m_command);
    return lines.join(QLatin1Char('\n'));
}

int CommandLine::parseOneFormula(const QStringList& arguments)
{
    const int status = parse(arguments);
    if (status >= 0)
        return status;
    if (positionalArguments().size() != 1)
        return usageError(QCoreApplication::translate("QCoreApplication", "exactly one formula is needed"));
    return -1;
}

QString CommandLine::restored(const QString& argument) const
{
    if (!argument.startsWith(ProtectedMark))
        return argument;
    return m_protected.value(argument.mid(1).toInt());
}

QStringList CommandLine::positionalArguments() const
{
    QStringList result;
    for (const QString& argument : m_parser.positionalArguments().mid(1))
        result << restored(argument);
    return result;
}

bool CommandLine::isSet(const QString& option) const
{
    return m_parser.isSet(option);
}

QString CommandLine::value(const QString& option) const
{
    return restored(m_parser.value(option));
}

QStringList CommandLine::values(const QString& option) const
{
    QStringList result;
    for (const QString& value : m_parser.values(option))
        result << restored(value);
    return result;
}

int CommandLine::usageError(const QString& message) const
{
    printError(QStringLiteral("zorvan %1: %2").arg(m_command, message));
    printError(QCoreApplication::translate("QCoreApplication", "Run 'zorvan help %1' for its options.").arg(m_command));
    return ExitUsage;
}

namespace {

// Qt's own notices (a runtime folder it made up, a platform plugin's remarks, debugging output)
// say nothing about what the user asked for: the tool stays silent on them. Warnings from the
// tool itself go to standard error through printError.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    const QLatin1String category(context.category ? context.category : "");
    if (type == QtWarningMsg
        && (message.startsWith(QLatin1String("QStandardPaths:")) || category.startsWith(QLatin1String("qt."))))
        return;
    printError(message);
    if (type == QtFatalMsg)
        std::abort();
}

// Drawing needs a GUI application; every other command runs without one, and pictures are
// drawn without a display on the offscreen platform unless the caller chose another (through
// QT_QPA_PLATFORM). The application sees none of the arguments: Qt would take options such as
// --title, --reverse or --display for itself, and the tool reads its own.
std::unique_ptr<QCoreApplication> makeApplication(int argc, char** argv)
{
    static int applicationArgc = 1;
    static char* applicationArgv[] = {argv[0], nullptr};
    const bool draws = argc > 1 && std::strcmp(argv[1], "plot") == 0;
    if (!draws)
        return std::make_unique<QCoreApplication>(applicationArgc, applicationArgv);
    chooseGraphicsPlatform3D(argc, argv);
    // A chosen platform that cannot start (the X one without a display) falls back to offscreen,
    // so the command says what it cannot draw instead of the program aborting.
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (!chosen.split(';').contains("offscreen"))
        qputenv("QT_QPA_PLATFORM", chosen + ";offscreen");
    return std::make_unique<QGuiApplication>(applicationArgc, applicationArgv);
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietMessages);
    // The tool runs no event loop. Qt would give every worker thread a GLib event dispatcher,
    // and GLib ends the process when it finds no memory for one: Qt's own dispatcher does not.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    // The tool's arguments, read before the application exists (it sees none of them).
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvan"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORVAN_VERSION));
    Zorvan::installTranslations();

    const QStringList arguments = given;
    const QString first = arguments.value(0);
    if (arguments.isEmpty()) {
        printError(overview());
        return ExitUsage;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        printLine(QStringLiteral("zorvan %1").arg(QCoreApplication::applicationVersion()));
        return finishOutput(ExitOk);
    }
    const QVector<Command> commands = allCommands();
    if (first == QLatin1String("help") || first == QLatin1String("--help") || first == QLatin1String("-h")) {
        if (arguments.size() < 2 || arguments[1] == QLatin1String("help")) {
            printLine(overview());
            return finishOutput(ExitOk);
        }
        const Command* command = findCommand(commands, arguments[1]);
        if (!command) {
            printError(QCoreApplication::translate("QCoreApplication", "Unknown command '%1'").arg(arguments[1]));
            return ExitUsage;
        }
        return finishOutput(command->run({command->name, QStringLiteral("--help")}));
    }
    const Command* command = findCommand(commands, first);
    if (!command) {
        printError(QCoreApplication::translate("QCoreApplication", "Unknown command '%1'. Run 'zorvan help' for the commands.")
                       .arg(first));
        return ExitUsage;
    }
    return finishOutput(command->run(arguments));
}
