#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPoint>

#include <optional>

class QMimeData;

namespace tarvelo {

// A picture box: shows a picture, can be picked up and dragged (the whole control, as the old
// automatic drag mode did) and reports another picture box dropped on it. Other drags (files, text
// from elsewhere) are refused.
class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setDraggable(bool draggable) { m_draggable = draggable; }

    // What a drag of this box carries: the picture box kind and a copy of its picture.
    QMimeData* createDragData() const;
    static bool CarriesPictureBox(const QMimeData* data);
    static QPixmap DraggedPicture(const QMimeData* data);

signals:
    // A picture box was dropped here; its picture is handed along.
    void pictureBoxDropped(const QPixmap& picture);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool m_draggable = false;
    std::optional<QPoint> m_pressedAt;
};

}  // namespace tarvelo
