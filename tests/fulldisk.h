// SPDX-License-Identifier: MIT
#ifndef ZORVAN_TESTS_FULLDISK_H
#define ZORVAN_TESTS_FULLDISK_H

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// A folder where files can be made but not filled: a small tmpfs mounted there and filled up
// when this process may mount one (the super-user outside a locked container), else an
// ordinary folder with the size of written files limited to a few hundred bytes
// (RLIMIT_FSIZE, its signal ignored), which fails writes the same way a full disk does.
class FullDisk
{
public:
    FullDisk()
    {
        if (!m_base.isValid())
            return;
        m_path = m_base.path();
        // ZORVAN_TEST_NO_MOUNT tries the fallback where mounting would work.
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("ZORVAN_TEST_NO_MOUNT")) {
            m_mounted = QProcess::execute(QStringLiteral("mount"),
                                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                           QStringLiteral("size=128k"), QStringLiteral("zorvan-full"), m_path})
                == 0;
        }
    }
    ~FullDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_path});
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool isValid() const { return m_base.isValid(); }
    bool isMounted() const { return m_mounted; }
    QString filePath(const QString& name) const { return QDir(m_path).filePath(name); }

    // Puts `content` at `name` while there is room, then takes what room is left.
    bool prepare(const QString& name, const QByteArray& content)
    {
        QFile file(filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush())
            return false;
        file.close();
        if (!m_mounted)
            return true;
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        return true;
    }

    // The files in the folder other than the filler: what a failed write may have left.
    QStringList files() const
    {
        QStringList names = QDir(m_path).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("filler"));
        return names;
    }

    // The program and arguments that run `program` with writes failing there.
    QStringList command(const QString& program, const QStringList& arguments) const
    {
        if (m_mounted)
            return QStringList{program} + arguments;
        return QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                           QStringLiteral("trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\""), program}
            + arguments;
    }

    // Within its scope, writes in this process fail as on the full disk.
    class Scope
    {
    public:
        explicit Scope(const FullDisk& disk) : m_limited(!disk.m_mounted)
        {
            if (!m_limited)
                return;
            getrlimit(RLIMIT_FSIZE, &m_saved);
            m_handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = m_saved;
            small.rlim_cur = 512;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        ~Scope()
        {
            if (!m_limited)
                return;
            setrlimit(RLIMIT_FSIZE, &m_saved);
            std::signal(SIGXFSZ, m_handler);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool m_limited;
        rlimit m_saved {};
        void (*m_handler)(int) = SIG_DFL;
    };

private:
    QTemporaryDir m_base;
    QString m_path;
    bool m_mounted = false;
};

#endif
