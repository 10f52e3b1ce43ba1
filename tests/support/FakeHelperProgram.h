#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtGlobal>

#include <cstdio>
#include <unistd.h>

// A stand-in for a desktop helper (xdg-email, xdg-open) first on PATH for as
// long as it lives: a script that writes a line to stdout and one to stderr,
// then exits with the status given.
class FakeHelperProgram
{
public:
    static constexpr const char* kOutput = "helper-chatter";

    FakeHelperProgram(const QString& name, int exitStatus)
        : m_path(m_dir.filePath(name))
        , m_oldPath(qgetenv("PATH"))
    {
        QFile script(m_path);
        script.open(QIODevice::WriteOnly);
        script.write(QByteArrayLiteral("#!/bin/sh\necho ") + kOutput + QByteArrayLiteral(" out\necho ") + kOutput
                     + QByteArrayLiteral(" err >&2\nexit ") + QByteArray::number(exitStatus) + '\n');
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_dir.path().toLocal8Bit() + ':' + m_oldPath);
    }
    ~FakeHelperProgram() { qputenv("PATH", m_oldPath); }
    FakeHelperProgram(const FakeHelperProgram&) = delete;
    FakeHelperProgram& operator=(const FakeHelperProgram&) = delete;

    [[nodiscard]] QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QByteArray m_oldPath;
};

// What reaches this process's stderr (fd 2, which children inherit) and which
// Qt messages are logged while it lives; the messages stay off stderr.
class CapturedStderr
{
public:
    CapturedStderr()
    {
        std::fflush(stderr);
        m_file.open();
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
        s_messages = &m_messages;
        m_oldHandler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type != QtDebugMsg)
                s_messages->append(message);
        });
    }
    ~CapturedStderr() { restore(); }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    // What was written to fd 2 so far.
    [[nodiscard]] QByteArray text()
    {
        std::fflush(stderr);
        m_file.seek(0);
        return m_file.readAll();
    }
    // The info, warning and critical messages logged.
    [[nodiscard]] const QStringList& messages() const { return m_messages; }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        qInstallMessageHandler(m_oldHandler);
        s_messages = nullptr;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    inline static QStringList* s_messages = nullptr;
    QTemporaryFile m_file;
    int m_saved = -1;
    QStringList m_messages;
    QtMessageHandler m_oldHandler = nullptr;
};
