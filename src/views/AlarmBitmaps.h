#pragma once

#include <QCursor>
#include <QPixmap>

namespace tarvelo {

// Resource ids of the alarm pictures and the zoom cursor.
inline constexpr int kZoomCursorId = 101;
inline constexpr int kTwaAlarmImageId = 102;
inline constexpr int kStelAlarmImageId = 103;
inline constexpr int kCeilingAlarmImageId = 104;

// The alarm picture 102 (TLV-TWA), 103 (TLV-STEL) or 104 (TLV-C), 80 x 60; a null pixmap for any
// other id.
QPixmap AlarmImage(int id);

// The magnifier shown while the chart's zoom mode is on (cursor 101).
QCursor ZoomCursor();

}  // namespace tarvelo
