#pragma once

#include <QString>
#include <QtGlobal>

namespace tarvelo {

// Where the program runs and in which language it speaks.
struct ProgramPlace {
    QString AppPath;
    QString SystemLanguageName;
    qint16 LanguageNumber = 0;  // Language.dat: 0 the system's own language, 1 English
    qint16 LanguageOffset = 0;  // added to every string-table id
};

}  // namespace tarvelo
