import QtQuick
import Pellumar.Overlay

// A spring given as the overlay's motion names it: `response`, the seconds of one undamped swing,
// and `dampingFraction`, 1 for no overshoot. Qt's spring steps its velocity once per 16 ms, so
// the stiffness and damping are scaled to that step.
SpringAnimation {
    property real response: 0.3
    property real dampingFraction: 1
    readonly property real omega: 2 * Math.PI / response
    spring: omega * omega * 0.016 * 0.016 * 62.5
    damping: 2 * dampingFraction * omega * 0.016
    epsilon: 0.001
}
