#pragma once
// The vector maths of base/ under the engine layer's own names: its interfaces take and return
// points, directions, colours and rotations (plat::Vec2, plat::Color, ...), so code that talks to
// the engine writes them as plat:: names. The random source, JSON and dates are not re-exported:
// callers name them base::.

#include "base/math.h"

namespace plat {

using base::Color;
using base::Mat3;
using base::Vec2;
using base::Vec3;

using base::kBlack;
using base::kClear;
using base::kPi;
using base::kWhite;

using base::DegToRad;
using base::Distance;
using base::Dot;
using base::EulerZXY;
using base::Inverse;
using base::Length;
using base::Lerp;
using base::RadToDeg;
using base::RotationZXY;

}  // namespace plat
