#include "commands.h"

QVector<Command> plotCommands()
{
    return {};
}
