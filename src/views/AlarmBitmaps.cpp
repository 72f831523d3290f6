#include "views/AlarmBitmaps.h"

#include <QString>

// The pictures are compiled into this static library; a reference keeps the linker from dropping them.
static void initMeasureResources()
{
    Q_INIT_RESOURCE(measure);
}

namespace tarvelo {
namespace {

struct ImageEntry {
    int id;
    const char* path;
};

constexpr ImageEntry kAlarmImages[] = {
    {kTwaAlarmImageId, ":/measure/alarm_twa.png"},
    {kStelAlarmImageId, ":/measure/alarm_stel.png"},
    {kCeilingAlarmImageId, ":/measure/alarm_c.png"},
};
constexpr auto kZoomCursorPath = ":/measure/zoom_cursor.png";
// The centre of the magnifier's lens is the point that counts.
constexpr int kZoomHotSpotX = 12;
constexpr int kZoomHotSpotY = 12;

void ensureResources()
{
    static const bool loaded = [] {
        initMeasureResources();
        return true;
    }();
    Q_UNUSED(loaded);
}

}  // namespace

QPixmap AlarmImage(int id)
{
    ensureResources();
    for (const auto& entry : kAlarmImages)
        if (entry.id == id) return QPixmap(QString::fromLatin1(entry.path));
    return {};
}

QCursor ZoomCursor()
{
    ensureResources();
    return QCursor(QPixmap(QString::fromLatin1(kZoomCursorPath)), kZoomHotSpotX, kZoomHotSpotY);
}

}  // namespace tarvelo
