// SPDX-License-Identifier: MIT
#ifndef ZORVAN_TESTS_READONLYFILE_H
#define ZORVAN_TESTS_READONLYFILE_H

#include <QFile>
#include <QProcess>
#include <QString>

#include <unistd.h>

// A file that this process cannot replace: read-only, and for the super-user, whom permissions
// do not bind, also immutable (chattr +i) until the object goes.
class ReadOnlyFile
{
public:
    ReadOnlyFile(const QString& path, const QByteArray& content) : m_path(path)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return;
        file.close();
        if (!file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther))
            return;
        m_immutable = geteuid() == 0;
        m_ready = !m_immutable || QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~ReadOnlyFile()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isReady() const { return m_ready; }

private:
    QString m_path;
    bool m_immutable = false;
    bool m_ready = false;
};

#endif
