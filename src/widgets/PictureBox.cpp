/*
 * Lets one picture box be dragged onto another through Qt's mime data. A left press on a draggable
 * box stores its position, a move far enough from it starts the drag with the data of
 * createDragData, and a release forgets the press. On the receiving side the enter, move and drop
 * handlers accept only data that has the private format; the drop then unpacks the image and hands
 * it on by signal.
 */
#include "widgets/PictureBox.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>

namespace tarvelo {

namespace {

const QString kPictureBoxMime = QStringLiteral("application/x-tarvelo-picture-box");

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

QMimeData* PictureBox::createDragData() const
{
    auto* data = new QMimeData;
    data->setData(kPictureBoxMime, objectName().toUtf8());
    // Within the process the image travels as it is, pixel ratio included, so the copy looks the same.
    data->setImageData(pixmap().toImage());
    return data;
}

bool PictureBox::CarriesPictureBox(const QMimeData* data)
{
    return data && data->hasFormat(kPictureBoxMime);
}

QPixmap PictureBox::DraggedPicture(const QMimeData* data)
{
    if (!CarriesPictureBox(data)) return {};
    return QPixmap::fromImage(qvariant_cast<QImage>(data->imageData()));
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (m_draggable && event->button() == Qt::LeftButton) m_pressedAt = event->position().toPoint();
    QLabel::mousePressEvent(event);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    // With a start distance of 10, a move by (6, 3) adds up to 9 and stays a click, while (6, 4)
    // gives 10 and starts the drag.
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance()) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    const QPoint hotSpot = *m_pressedAt;
    // Cleared before exec, which runs an event loop of its own until the drag ends, so one press
    // cannot start a second drag.
    m_pressedAt.reset();
    auto* drag = new QDrag(this);
    drag->setMimeData(createDragData());
    // The drag shows the control itself under the pointer, as the old picture boxes did.
    drag->setPixmap(grab());
    drag->setHotSpot(hotSpot);
    drag->exec(Qt::CopyAction);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressedAt.reset();
    QLabel::mouseReleaseEvent(event);
}

void PictureBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (CarriesPictureBox(event->mimeData())) event->acceptProposedAction();
}

void PictureBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (CarriesPictureBox(event->mimeData())) event->acceptProposedAction();
}

void PictureBox::dropEvent(QDropEvent* event)
{
    if (!CarriesPictureBox(event->mimeData())) return;
    event->acceptProposedAction();
    emit pictureBoxDropped(DraggedPicture(event->mimeData()));
}

}  // namespace tarvelo

#include "moc_PictureBox.cpp"
