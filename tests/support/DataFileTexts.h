#pragma once

#include <QByteArray>
#include <QString>

namespace tarvelo::test {

// What a data file's title line says in each layout, without its line end, once for every test that
// writes or reads a data file.
inline const QByteArray kSevenColumnTitles =
    "Time,Relative Concentration([CPM]),Mass Concentration([mg/m3]),Mass Concentration(TWA)([mg/m3]),"
    "Mass Concentration(STEL)([mg/m3]),Relative Concentration(Integrated Value[CPM]),"
    "Mass Concentration(Integrated Value[mg/m3])";
inline const QByteArray kSixColumnTitles =
    "Time,Relative Concentration([CPM]),Mass Concentration([mg/m3]),Mass Concentration(TWA)([mg/m3]),"
    "Mass Concentration(STEL)([mg/m3]),Relative Concentration(Integrated Value[CPM])";
inline const QByteArray kFiveColumnTitles =
    "Time,Relative Concentration([CPM]),Mass Concentration([mg/m3]),Relative Concentration(Integrated Value[CPM]),"
    "Mass Concentration(Integrated Value[mg/m3])";

// The English messages the tests expect most often.
inline const QString kLinkErrorText = QStringLiteral("RS232C ERROR.");
inline const QString kSaveFailedText = QStringLiteral("Data File can not create or save.");
inline const QString kLoadFailedText = QStringLiteral("Data File can not load.");

}  // namespace tarvelo::test
