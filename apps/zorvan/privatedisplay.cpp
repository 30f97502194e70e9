// SPDX-License-Identifier: MIT
// A virtual X server of the tool's own, for 3D pictures on a machine without a display: Qt's
// platforms without X create no GL context, while Mesa renders under a virtual X server as it
// does under any other. The server is found on the PATH, started before the GUI application,
// told to die with the tool, and stopped when the tool ends.
#include "privatedisplay.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char ServerName[] = "Xvfb";
// How long the server may take to say its display number.
const int StartTimeoutMs = 20000;

class PrivateDisplay
{
public:
    ~PrivateDisplay() { stop(); }

    bool start(QString* error)
    {
        const QString program = QStandardPaths::findExecutable(QLatin1String(ServerName));
        if (program.isEmpty()) {
            *error = QStringLiteral("no X display, and no %1 on the PATH to start one").arg(QLatin1String(ServerName));
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        const QByteArray path = QFile::encodeName(program);
        const QByteArray fd = QByteArray::number(fds[1]);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (pid == 0) {
            // The server goes when the tool goes, however the tool ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(127);
            close(fds[0]);
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, STDIN_FILENO);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            execl(path.constData(), ServerName, "-displayfd", fd.constData(), "-nolisten", "tcp", "-screen",
                  "0", "1280x1024x24", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        m_pid = pid;
        const QByteArray number = readDisplayNumber(fds[0]);
        close(fds[0]);
        if (number.isEmpty()) {
            stop();
            *error = QStringLiteral("%1 did not start").arg(program);
            return false;
        }
        qputenv("DISPLAY", ":" + number);
        return true;
    }

private:
    // The server writes its display number and a line feed to the pipe once it accepts clients.
    static QByteArray readDisplayNumber(int fd)
    {
        QByteArray text;
        while (!text.endsWith('\n')) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, StartTimeoutMs) <= 0)
                return QByteArray();
            char c[16];
            const ssize_t n = read(fd, c, sizeof c);
            if (n <= 0)
                return QByteArray();
            text.append(c, int(n));
        }
        text = text.trimmed();
        for (char c : text) {
            if (c < '0' || c > '9')
                return QByteArray();
        }
        return text;
    }

    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

    pid_t m_pid = -1;
};

PrivateDisplay* privateDisplay()
{
    static PrivateDisplay display;
    return &display;
}

} // namespace

bool startPrivateDisplay(QString* error)
{
    return privateDisplay()->start(error);
}
