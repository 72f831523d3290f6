#pragma once

#include <QString>

namespace tarvelo {

struct VersionNumbers {
    int major;
    int minor;
    int revision;
};

// The version of this build; it comes from the project() line of the build.
VersionNumbers ApplicationVersion();

// "Tarvelo_Ver." with major, minor and revision run together and a final "0": Tarvelo_Ver.2020.
QString VersionTag(VersionNumbers version = ApplicationVersion());

// The about box's "Version 2.02": major, ".", then minor and revision run together.
QString VersionText(VersionNumbers version = ApplicationVersion());

// The legal notice of this build's version information.
QString LegalNotice();

}  // namespace tarvelo
