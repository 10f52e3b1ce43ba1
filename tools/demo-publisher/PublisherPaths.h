#pragma once

#include <string_view>

// The paths of the publisher's services, as the app's build settings name them.
struct PublisherPaths
{
    static constexpr std::string_view today = "/RSS/radio/podcast/today";
    static constexpr std::string_view daily = "/RSS/radio/podcast/daily";
    static constexpr std::string_view fireside = "/RSS/radio/podcast/fireside";
    static constexpr std::string_view archive = "/RSS/radio/podcast/archive";
    static constexpr std::string_view lookup = "/RSS/radio/podcast/guid/"; // followed by the GUID
    static constexpr std::string_view announcements = "/RSS/radio/announcements";
    static constexpr std::string_view audio = "/audio/";   // followed by the file name
    static constexpr std::string_view images = "/images/"; // followed by the file name
    static constexpr std::string_view log = "/_log";
    static constexpr std::string_view clearLog = "/_log/clear";
    static constexpr std::string_view memberCheck = "/members/memberCheck";
    static constexpr std::string_view autoCheck = "/members/autoCheck";
    static constexpr std::string_view loginUser = "/members/loginUser";
};
