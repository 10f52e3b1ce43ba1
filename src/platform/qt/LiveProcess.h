#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Whether a process of this id runs on this machine (this one included); an
// id whose state cannot be told counts as running, so its files are left alone.
[[nodiscard]] bool isLiveProcess(qint64 pid);

// The process a part file belongs to, as its name tells: ".download-PID-N.part"
// and ".write-PID-X.part"; nullopt for a name that carries none.
[[nodiscard]] std::optional<qint64> partOwner(const QString& fileName);
