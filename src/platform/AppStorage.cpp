#include "platform/AppStorage.h"

namespace {

constexpr qsizetype maxFileNameBytes = 255; // NAME_MAX of the usual file systems

} // namespace

std::optional<QString> checkedFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return std::nullopt;
    // A lone surrogate would be written as U+FFFD, so two names could share a file.
    if (!QStringView(name).isValidUtf16() || name.toUtf8().size() > maxFileNameBytes)
        return std::nullopt;
    return name;
}

std::optional<QString> episodeFileName(const QString& guid)
{
    // ".mp4", "..mp4" and "...mp4" would be harmless names, but such a GUID is
    // no episode's.
    if (!checkedFileName(guid))
        return std::nullopt;
    return checkedFileName(guid + QStringLiteral(".mp4"));
}

std::optional<QString> AppStorage::filePath(const QString& name) const
{
    const auto checked = checkedFileName(name);
    if (!checked)
        return std::nullopt;
    return directory() + u'/' + *checked;
}

bool AppStorage::exists(const QString& name) const
{
    const auto checked = checkedFileName(name);
    return checked && existsChecked(*checked);
}

StorageStatus AppStorage::remove(const QString& name)
{
    const auto checked = checkedFileName(name);
    return checked ? removeChecked(*checked) : StorageStatus::InvalidName;
}

StorageStatus AppStorage::write(const QString& name, const QByteArray& content)
{
    const auto checked = checkedFileName(name);
    return checked ? writeChecked(*checked, content) : StorageStatus::InvalidName;
}
