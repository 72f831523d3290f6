#pragma once

#include "views/LiveView.h"
#include "chart/Chart.h"
#include "widgets/Grid.h"
#include "platform/LocaleSource.h"
#include "support/TestEnvironment.h"

namespace tarvelo::test {

// The main window's chart and data table with their live view, over a test environment whose
// graph settings are the defaults: the four mass series and the three alarm lines.
struct MainViews {
    MainViews()
    {
        ApplicationState& s = env.state;
        s.MassCFlg = s.MassIntegratedFlg = s.MassTWAFlg = s.MassSTELFlg = kTrue;
        s.AlarmCFlg = s.AlarmTWAFlg = s.AlarmSTELFlg = kTrue;
        s.TWA_Alarm = s.STEL_Alarm = s.C_Alarm = 10;
        s.TimeSeparator = QStringLiteral(":");
        chart.resize(800, 500);
        grid.resize(700, 300);
    }

    // A timestamp on the test clock's day.
    static double At(int h, int m, int s, int ms = 0)
    {
        return ToDayNumber(QDateTime(QDate(2025, 5, 17), QTime(h, m, s, ms)));
    }

    TestEnvironment env;
    Chart chart;
    Grid grid;
    LiveView view{env.state, chart, grid};
};

}  // namespace tarvelo::test
