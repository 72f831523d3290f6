#pragma once

#include "dialogs/VolumeCatalog.h"

#include <QDir>
#include <QHash>

namespace tarvelo::test {

// The file-system root (where the user's home lies) and any volumes a test adds, each ready unless
// the test says otherwise.
class FakeVolumes final : public VolumeCatalog {
public:
    FakeVolumes() { add(QDir::toNativeSeparators(QDir::rootPath())); }
    void add(const QString& root, VolumeState state = VolumeState::Ready)
    {
        m_volumes.append({root, root});
        states[root] = state;
    }
    QList<Volume> volumes() override { return m_volumes; }
    VolumeState state(const QString& rootPath) override
    {
        ++asked[rootPath];
        return states.value(rootPath, VolumeState::Gone);
    }

    QHash<QString, VolumeState> states;
    QHash<QString, int> asked;

private:
    QList<Volume> m_volumes;
};

}  // namespace tarvelo::test
