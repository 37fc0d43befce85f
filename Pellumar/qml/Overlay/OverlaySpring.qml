import QtQuick
import Pellumar.Overlay

// A spring given as the overlay's motion names it: `response`, the seconds of one undamped swing,
// and `dampingFraction`, 1 for no overshoot. Qt's spring steps its velocity once per 16 ms, so
// the stiffness and damping are scaled to that step. With `reduced` it is no spring at all but a
// short, steady move over `reducedSpan` (the largest change of the property) in 0.12 s.
// `epsilon` is how near the spring comes to rest before it stops: a thousandth suits a fraction
// (opacity, scale); a move in points stops within a quarter of one, as `inPoints` sets, rather
// than taking frames for a second more to settle motion too small to see.
SpringAnimation {
    property real response: 0.3
    property real dampingFraction: 1
    property bool reduced: false
    property real reducedSpan: 1
    property bool inPoints: false
    readonly property real omega: 2 * Math.PI / response
    spring: reduced ? 0 : omega * omega * 0.016
    damping: reduced ? 0 : 2 * dampingFraction * omega * 0.016
    velocity: reduced ? reducedSpan / 0.12 : 0
    epsilon: inPoints ? 0.25 : 0.001
}
