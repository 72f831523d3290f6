#pragma once

#include <QtGlobal>

namespace tarvelo {

// The about box's hidden gesture: a picture box dropped on the first area arms it; a picture box
// dropped on the second area then opens the credits screen. A drop on the second area always
// disarms it and leaves the first area empty, so the other order opens nothing.
class AboutGesture {
public:
    void reset() { m_flag = 0; }
    void pictureDroppedOnFirstArea() { m_flag = 1; }

    // True when the credits screen is to open now.
    bool pictureDroppedOnSecondArea()
    {
        const bool armed = m_flag == 1;
        m_flag = 0;
        return armed;
    }

    qint16 flag() const { return m_flag; }

private:
    qint16 m_flag = 0;
};

}  // namespace tarvelo
