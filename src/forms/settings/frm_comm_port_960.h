// The comm ports of the flagship series (point type 95): line settings, the
// four baud rate generators the ports share, key delays, the port owner
// (written by a request of the form's own), modem, SRBX, store and forward
// and the port's counters.
#pragma once

#include "forms/settings/comm_port_form.h"

#include <array>
#include <vector>

class frmCommPort_960 : public CommPortForm {
 public:
  frmCommPort_960();

  // The rate each baud rate option stands for (OptionButton 0 to 8 and 47).
  static constexpr std::array<std::pair<int, qint32>, 10> kRates{{{0, 300},
                                                                  {1, 600},
                                                                  {2, 1200},
                                                                  {3, 2400},
                                                                  {4, 4800},
                                                                  {5, 9600},
                                                                  {6, 19200},
                                                                  {7, 38400},
                                                                  {8, 57600},
                                                                  {47, 115200}}};
  // The text of a comm type code (parameter 5), and whether the baud rate
  // options are usable with it.
  static QString commTypeText(int code, qint16 kivType, const QString& version, bool* baudRatesUsable = nullptr);
  static QString modemStatusText(const QString& code);
  // The option of a port owner code, -1 for a code without one.
  static int ownerOption(int code);

  // The device's four generators and the ports' generator numbers, as last read.
  std::array<qint32, 4> mBrgBaudRate{};
  std::array<bool, 4> mBrgChanged{};
  std::array<bool, 4> mBrgInUse{};
  std::vector<qint16> mPortBrg;
  qint16 mOldBrg = 0, mNewBrg = 0;
  qint32 mOldBaudRate = 0, mNewBaudRate = 0;
  qint16 mPortOwner = 0;

  // Reads the generators and every port's generator number; false changes nothing.
  bool ReadBaudRateGenerators();
  // The hidden enabling of "Reserved": a right-button release over the
  // owner frame with Shift, Ctrl and Alt held.
  void ownerFrameMouseUp(int button, int shift);

 protected:
  void beforeLoad() override;
  bool acceptLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  void tabClicked() override;
  void beforeSave() override;

 private:
  void buildGeneral();
  void buildModbusHost();
  void buildModem();
  void buildSrbx();
  void buildStoreAndForward();
  void buildDiagnostics();
  void SetFormData();
  void chooseBaudRate(qint32 rate);
  void selectRateOption(qint32 rate);
  void enableBaudRates(bool enabled);
  void SaveBaudRateGenerators();
  void SavePortOwner();
  // The port's position in the list, from 1.
  int listPosition() const { return ComboBox(0).ListIndex() + 1; }

  bool generatorsRead_ = false;  // read by the opening, for its first fill
  bool reselecting_ = false;     // the form puts a rate option back itself
  qint16 kivType_ = 0;
  qint16 kivSeries_ = 0;
  QString version_;
};
