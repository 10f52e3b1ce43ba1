#pragma once

#include <optional>

// The two kinds of download the user starts.
enum class DownloadKind { today, player };

// The app-wide state of the user's downloads: the one download that runs, by
// its kind. An auto download runs with it empty: the tabs stay usable.
struct DownloadState
{
    std::optional<DownloadKind> active;

    // While a download runs the tabs change nothing and the player panel stays.
    [[nodiscard]] bool isDownloading() const { return active.has_value(); }
};
