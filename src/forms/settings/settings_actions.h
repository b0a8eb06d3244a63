// What the settings forms share when they act on the device itself: single
// parameter writes and reads of their own, the reconnect after a restart or
// a change of the device's point configuration, the station name in the
// view's tree window, and the menus brought up to date afterwards.
#pragma once

#include "dictionary/parameter_value.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <initializer_list>

class PointForm;
namespace ui {
class TabStrip;
}
class ViewAccess;

namespace settingsforms {

// Writes a whole number to one parameter of one point through the view's
// configuration (the device, or a file), converted to the parameter's type;
// 0 when it was written.
qint16 writeRow(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter, qint64 value);
// Reads one parameter; 0 when it was read, the value's text then in `value`.
qint16 readRow(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter, QString& value);

// One parameter of one point written as a whole number through the view's
// configuration, typed; 0 when it was written.
qint16 writeNumber(ViewAccess* view, const ParameterKey& key, qint64 value);
// One parameter read typed; 0 when it was read, the value then in `value`.
qint16 readValue(ViewAccess* view, const ParameterKey& key, ParameterValue& value);

// The device of an online view identified again on its link (after a
// restart, or after its point counts changed); true when it answered. A view
// without a device to reconnect to answers false.
bool reconnect(ViewAccess* view);

// The restart of a device of the older families and the reconnect after it,
// as the flags and I/O setup forms run them. The wait first:
//   kWarmStartWait    the warm start was requested: 3 seconds;
//   kColdStartWait    a cold start was requested: the wait for the restart
//                     (an Enhanced Comm port closed and found again, then
//                     read-backs for up to 10 seconds);
//   kWarmStartRequest the warm start is requested here (13.16 = 1), then
//                     3 seconds and read-backs every second for 10 seconds.
// Then the attempts, each after a second: the device identified again on its
// link, the view renewed in place. When an attempt fails and the link runs
// neither through an Enhanced Comm port nor at 9600 baud, the next one runs
// at the other of 9600 and the link's own rate (a device comes back from a
// cold start at 9600); without success the link goes back to its own rate.
// `stop`, asked after the wait and after each attempt, ends the attempts
// (a person's cancel, or the form that asked went away).
enum class RestartWait { kWarmStartWait, kColdStartWait, kWarmStartRequest };
enum class RestartEnd { kReconnected, kNoAnswer, kReconnectFailed, kStopped };
struct RestartRun {
  RestartWait wait = RestartWait::kWarmStartWait;
  int attempts = 30;
  std::function<bool()> stop;
};
RestartEnd restartAndReconnect(ViewAccess* view, const RestartRun& run);

// The station name becomes the view's and shows in its tree window's
// caption after the tree's key and the device type's name.
void showStationName(ViewAccess& view, const QString& stationName);

// The main window's menus and toolbar follow the view's state again.
void refreshMenus();

// The PC's link to the device runs over TCP/IP: a reset of the device's
// TCP/IP connections drops it, so its failed reply says nothing.
bool linkIsTcp();

// The pages of a form's tab control are as tall as the tallest: each page's
// frame fills its page, so that a short page leaves no bare room below it.
void fillPages(PointForm& form, int pages);

// Every tab of the pages shown stays in view: the tab control is as wide as its tabs, and never narrower than its pages need.
void showEveryTab(ui::TabStrip& tabs);

// A number of a text box (0 when its text holds none), as the forms compare counts.
int numberIn(const QString& text);

// The device type (or any other code) is one of `types`.
bool oneOf(qint16 type, std::initializer_list<int> types);

}  // namespace settingsforms
