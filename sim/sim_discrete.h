// The values of a running site for the discrete inputs and outputs, pulse
// inputs and FSTs of a simulated device (point types 1, 2, 5 and 16 on the
// older families, 101, 96 and the FSTs' register tags 97 on the flagship
// family), and the device's expansion backplanes (point type 87), whose
// count the 960-series discrete input form asks for.
#pragma once

#include <QString>
#include <vector>

namespace kivsim {

class Device;
class PointStore;

// The store's points behind the logical points of `pointType`, in order: the
// I/O places of that type where the family numbers its I/O points by place
// (when the position table places any), else the first numPoints points.
std::vector<int> devicePointsOf(const Device& device, int pointType);

// Writes a number into a parameter of a point in the parameter's own data
// type; nothing for an undefined parameter, a text or a TLP.
void setNumber(PointStore& store, int pointType, int point, int parameter, double value);
// A parameter's value as a whole number, read in its own data type (a
// float cut to its whole part); 0 for an undefined or empty parameter.
int numberAt(const PointStore& store, int pointType, int point, int parameter);
// Writes a text, blank-padded to the parameter's length; nothing unless the parameter is a text.
void setText(PointStore& store, int pointType, int point, int parameter, const QString& text);

// Gives the points of those types that the device has the values of a
// running site: inputs on and off in turn, scan periods, a latched and a
// time-duration output, pulse totals, rates and a slow-pulse filter of one
// second, FST registers, run states, versions, descriptions and register
// tags. Tags of points (parameter 0) and parameters the store does not
// define are left alone.
void fillDiscreteSite(const Device& device, PointStore& store);

// The device reports `count` expansion backplanes; false, and nothing
// changed, outside the flagship family.
bool setBackplanes(Device& device, int count);

}  // namespace kivsim
