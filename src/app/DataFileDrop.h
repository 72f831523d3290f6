#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QMimeData;
class QWidget;

namespace tarvelo {

// The one local file a drag from a file manager carries; nothing for several files, a web address
// or text.
std::optional<QString> DroppedFile(const QMimeData& data);

// Lets a window take a data file dropped onto it: the pointer shows that a drop is welcome only
// for a single local file, which the drop then hands to open.
class DataFileDrop final : public QObject {
public:
    DataFileDrop(QWidget& window, std::function<void(const QString&)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> m_open;
};

}  // namespace tarvelo
