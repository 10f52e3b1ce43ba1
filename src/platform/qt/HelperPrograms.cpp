/*
 * Runs each helper as a child QProcess that logs its output and deletes itself once finished; a
 * crash or non-zero exit also runs the caller's callback.
 */
#include "platform/qt/HelperPrograms.h"

#include <QFileInfo>
#include <QProcess>

Q_LOGGING_CATEGORY(lcHelper, "corvane.platform.helper", QtInfoMsg)

HelperPrograms::~HelperPrograms()
{
    // A QProcess kills its child when destroyed; leave those still running to the system.
    for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        process->disconnect();
        // Without a parent it escapes the QObject destructor, which would delete it and so kill
        // the helper.
        process->setParent(nullptr);
    }
}

bool HelperPrograms::start(const QString& program, const QStringList& arguments, Failed onFailed)
{
    auto* process = new QProcess(this);
    const QString name = QFileInfo(program).fileName();
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    connect(process, &QProcess::readyRead, process, [process, name] {
        // Read even with debug logging off, so output does not pile up in the process's buffer.
        const QByteArray output = process->readAll();
        qCDebug(lcHelper).noquote() << name << ':' << QString::fromLocal8Bit(output).trimmed();
    });
    connect(process, &QProcess::finished, process, [process, name, onFailed = std::move(onFailed)](int code, QProcess::ExitStatus status) {
        // Deferred, because the process is still emitting this signal.
        process->deleteLater();
        if (status == QProcess::NormalExit && code == 0)
            return;
        if (status == QProcess::NormalExit)
            qCWarning(lcHelper).noquote() << name << "failed with exit status" << code;
        else
            qCWarning(lcHelper).noquote() << name << "crashed";
        if (onFailed)
            onFailed();
    });
    process->start(program, arguments);
    if (process->waitForStarted())
        return true;
    qCWarning(lcHelper).noquote() << name << "could not start:" << process->errorString();
    // A program that never started emits no finished signal, so the deleteLater above would not
    // run.
    delete process;
    return false;
}
