#pragma once

#include "platform/LocaleSource.h"

#include <QLocale>

namespace tarvelo {

// The regional settings of the desktop session: QLocale::system(), which follows LC_ALL, LC_TIME and
// LANG on Linux and the user's regional options on Windows.
class SystemLocaleSource final : public LocaleSource {
public:
    RegionalSettings settings() const override;
    QString languageName() const override;
};

// A Qt locale's short date and time formats in the Windows picture form the date and time rules
// work with. Years always have four digits and times always carry seconds, as the instrument's
// program and clock commands take them. The C locale, which holds
// no regional choice, gives the fixed year/month/day layout with a 24-hour clock.
RegionalSettings RegionalSettingsFor(const QLocale& locale);

// The English name of the locale's language ("Japanese", "Chinese", "German"); "English" for the
// C locale, whose conventions are the English ones; empty when the locale names no language.
QString EnglishLanguageName(const QLocale& locale);

}  // namespace tarvelo
