/*
 * Watches the drag and drop events of one window and passes the path of a dropped file to a
 * callback. DroppedFile decides both the pointer feedback and the drop itself, so the two agree.
 * The callback runs from a zero timer tied to this object, which is a child of the window: if the
 * window goes first, the pending call is dropped.
 */
#include "app/DataFileDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace tarvelo {

std::optional<QString> DroppedFile(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return std::nullopt;
    return urls.first().toLocalFile();
}

DataFileDrop::DataFileDrop(QWidget& window, std::function<void(const QString&)> open)
    : QObject(&window), m_open(std::move(open))
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool DataFileDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so this cast holds for both event
            // types.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DroppedFile(*drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::optional<QString> file = DroppedFile(*drop->mimeData());
            if (!file) return false;
            drop->acceptProposedAction();
            // The file manager waits for the drop to end; the save question and the loading come after.
            QTimer::singleShot(0, this, [this, path = *file] { m_open(path); });
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace tarvelo
