// FSTs that the monitor halted or traced and could not give their run status
// back to, because the device could not be reached when it closed: kept in the
// settings by device, said when the monitor closes and again at each connect
// to that device until the FST has its run status again.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class clsView;
class ConfigSource;

namespace fst {

struct LeftHaltedFst {
  qint16 fstNumber = 0;
  qint16 runStatus = 0;  // the run status the FST had before the monitor
};

// The device's key in the settings: its type, group, address and station name.
QString LeftHaltedDeviceKey(const clsView& view);

// The device as a person knows it: its station name in quotes, else its type.
QString LeftHaltedDeviceName(const std::shared_ptr<clsView>& view);

void RememberLeftHalted(const QString& deviceKey, qint16 fstNumber, qint16 runStatus);
void ForgetLeftHalted(const QString& deviceKey, qint16 fstNumber);
std::vector<LeftHaltedFst> LeftHaltedOf(const QString& deviceKey);

// What the person is told when the monitor closes without giving the run status back.
QString LeftHaltedAtCloseText(qint16 fstNumber, const QString& device, qint16 runStatus);
// What a connect to the device says of an FST still left so.
QString LeftHaltedAtConnectText(qint16 fstNumber, const QString& device, qint16 runStatus);

// At a connect: reads the run status of each FST left halted on the view's
// device; one that has its run status again is forgotten, each other is said
// in one message. Nothing is said when no FST was left so.
void CheckLeftHaltedFsts(const std::shared_ptr<clsView>& view);

}  // namespace fst
