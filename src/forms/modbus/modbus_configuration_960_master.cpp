// The master side of the flagship group's Modbus screen: the master table
// grid and its list of tables that follows the comm port, the master modem
// and the comm port it belongs to, and writing back the cells edited with
// the network targets of the table, all in one request.
#include "forms/modbus/frm_modbus_configuration_960.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/write_failure.h"
#include "forms/modbus/modbus_grid_sizes.h"
#include "formkit/ip_address.h"

#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/control_arrays.h"
#include "formkit/form_services.h"
#include "formkit/form_utils.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "runtime/version_text.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"

#include <cmath>

namespace {

using namespace controlarray;

constexpr qint16 kMasterModem = 120;
constexpr qint16 kMasterTable = 121;
constexpr qint16 kEthernetSettings = 137;
constexpr qint16 kEnhancedComm = 80;
constexpr qint16 kCommPorts237 = 14;
constexpr int kEntries = 25;
constexpr int kEntryParameters = 6;
// The comm status codes of a Kiv960 may be edited from this version on (always on the others of the group).
const QString kEditCommStatus960 = QStringLiteral("2.02");
// The light 3-D surface: the look of a column that is not edited.
constexpr quint32 kColorLight3D = 0x80000016;
// Room beside a cell's text, in twips.
constexpr int kCellMargin = 200;

// The number a text starts with (blanks before it aside); 0 when it starts with none.
double leadingNumber(const QString& text) {
  const QString t = text.trimmed();
  int end = 0;
  while (end < t.size() && (t.at(end).isDigit() || (t.at(end) == QLatin1Char('.') && !t.left(end).contains(QLatin1Char('.')))))
    ++end;
  bool ok = false;
  const double v = t.left(end).toDouble(&ok);
  return ok ? v : 0;
}

// The first parameter of a table's targets: the "Modbus Format" parameter before entry 1's address.
int targetBase237(int masterTableNumber) { return masterTableNumber == 1 ? 20 : 71; }
int targetBase960(int tablePoint) { return tablePoint == 1 ? 18 : tablePoint == 2 ? 69 : 120; }

}  // namespace

QString frmModbusConfiguration_960::GetMasterCommStatusText(const QString& sStatus) {
  switch (static_cast<qint64>(std::llround(FormFuncs::StringToDouble(sStatus)))) {
    case 0: return QStringLiteral("Inactive");
    case 1: return QStringLiteral("Receive Timeout");
    case 2: return QStringLiteral("Address Check");
    case 3: return QStringLiteral("Function Check");
    case 4: return QStringLiteral("Bytes Check");
    case 5: return QStringLiteral("Receiving Response");
    case 6:
    case 7: return QStringLiteral("CRC/LRC Check");
    case 8: return QStringLiteral("Valid Response");
    case 128: return QStringLiteral("Write Data Error");
    case 129: return QStringLiteral("Access Data Error");
    case 130: return QStringLiteral("Function Table Error");
    case 131: return QStringLiteral("Transmit Timeout");
    case 144: return QStringLiteral("Buffer Overflow");
    case 145: return QStringLiteral("Invalid Function Code");
    default: return {};
  }
}

bool frmModbusConfiguration_960::CanEditCommStatus() const {
  switch (kivType_) {
    case devfamily::kKiv960: return rt::versionAtLeast(version_, kEditCommStatus960);
    case devfamily::kPv4400:
    case devfamily::kKiv960L: return true;
    default: return false;
  }
}

void frmModbusConfiguration_960::Setup_MasterGrid() {
  try {
    ui::Grid& grid = MSHFlexGrid(kMasterGrid);
    grid.setRedraw(false);
    grid.setRows(kEntries + 1);
    grid.setCols(10);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setFillStyle(ui::Grid::kFillRepeat);
    grid.setRowHeight(0, 660);
    grid.setColAlignment(0, Qt::AlignCenter);
    grid.setColWidth(0, 450);
    grid.setColWidth(1, 0);
    grid.setColWidth(2, 0);
    for (int c = 3; c < grid.Cols(); ++c) grid.setColWidth(c, 800);
    grid.setColWidth(4, 2250);
    grid.setColWidth(8, 600);
    grid.setColWidth(9, 1700);
    const QString br = rt::kCrLf;
    const QStringList headings{{},
                               QStringLiteral("Target") + br + QStringLiteral("IP") + br + QStringLiteral("Address"),
                               QStringLiteral("Target") + br + QStringLiteral("Port") + br + QStringLiteral("Number"),
                               QStringLiteral("RTU") + br + QStringLiteral("Address"),
                               br + QStringLiteral("Function Code"),
                               QStringLiteral("Slave") + br + QStringLiteral("Register"),
                               QStringLiteral("Master") + br + QStringLiteral("Register"),
                               QStringLiteral("Number of") + br + QStringLiteral("Registers"),
                               QStringLiteral("Comm") + br + QStringLiteral("Status"),
                               QStringLiteral("Comm") + br + QStringLiteral("Status") + br + QStringLiteral("Text")};
    for (int c = 0; c < grid.Cols(); ++c) grid.setTextMatrix(0, c, headings.at(c));
    // Each column at least as wide as its heading's lines and the texts it shows, so that none is cut.
    auto fit = [&](int c, const QStringList& more = {}) {
      int width = 0;
      for (const QString& line : headings.at(c).split(br) + more) width = std::max(width, TextWidth(line) + kCellMargin);
      return std::max(grid.ColWidth(c), width);
    };
    QStringList codeTexts;
    for (int i = 0; i < ComboBox(2).ListCount(); ++i) codeTexts << ComboBox(2).List(i);
    for (int c = 3; c < grid.Cols(); ++c)
      grid.setColWidth(c, fit(c, c == 4   ? codeTexts
                                 : c == 9 ? QStringList{QStringLiteral("Invalid Function Code")}
                                          : QStringList{QStringLiteral("00000")}));
    targetWidths_ = {std::max(1400, fit(1, {QStringLiteral("255.255.255.255")})), std::max(800, fit(2, {QStringLiteral("00000")}))};
    for (int r = 1; r <= kEntries; ++r) grid.setTextMatrix(r, 0, QString::number(r));
    for (int c = 1; c < grid.Cols(); ++c) grid.setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    if (!CanEditCommStatus()) {
      grid.setRow(1);
      grid.setCol(8);
      grid.setRowSel(kEntries);
      grid.setColSel(8);
      grid.setCellBackColor(kColorLight3D);
    }
    grid.setRedraw(true);
    grid.setFillStyle(ui::Grid::kFillSingle);
    // Twelve entries in sight; the others scroll.
    modbusgrid::keepHeadingInSight(grid);
    modbusgrid::sizeToRows(grid, 12);
    grid.setRow(1);
    grid.setCol(1);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":Setup_MasterGrid Error "), e, ui::Icon::Warning);
  }
}

void frmModbusConfiguration_960::SetModbusMasterLogical() {
  try {
    const int p = ComboBox(0).ListIndex();
    int d = p;
    if (flagship()) d = p <= 1 ? 1 : p;
    else d = (p <= 1 || p == 4) ? 1 : p;
    mCurrentPoint(kMasterModem) = static_cast<qint16>(d);
    ui::ComboBox& modems = ComboBox(19);
    modems.setEnabled(false);
    modems.setListIndex(d <= modems.ListCount() ? d - 1 : -1);
    modems.setEnabled(true);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SetModbusMasterLogical Error "), e, ui::Icon::Warning);
  }
}

void frmModbusConfiguration_960::BuildMasterTableList() {
  try {
    ui::ComboBox& tables = ComboBox(1);
    const int m = ComboBox(19).ListIndex();
    if (m < 0) {
      tables.Clear();
      return;
    }
    ParameterList tags;
    for (int i = 0; i < 3; ++i) tags.push_back({{kMasterTable, static_cast<qint16>(3 * m + 1 + i), 0}, {}});
    ViewAccess* view = parentView();
    if (!view || !view->Config()) {
      viewClosed_ = true;
      return;
    }
    ui::FormRef<frmModbusConfiguration_960> self(this);
    // A tag that was not read leaves its item the point number alone.
    ConfigSource* config = view->Config();
    (void)FormFuncs::tellReadFailure(config->ReadValues(tags));
    if (!self) return;
    const int remembered = std::max(0, tables.ListIndex());
    tables.Clear();
    const int rows = devfamily::isMarlix237(kivType_) && mEnhancedCommModule ? 2 : 3;
    for (int i = 0; i < rows; ++i) {
      const ParameterEntry& tag = tags[static_cast<size_t>(i)];
      tables.AddItem(QStringLiteral("%1 - %2").arg(tag.key.PointNumber).arg(config->ValueText(tag).trimmed()));
      tables.setItemData(tables.ListCount() - 1, tag.key.PointNumber);
    }
    // The table chosen before stays chosen; past the end of a shorter list, the first.
    const int chosen = remembered < tables.ListCount() ? remembered : 0;
    if (rows == 2) mMasterTableNumber = static_cast<qint16>(chosen + 1);
    tables.setEnabled(false);
    tables.setListIndex(chosen);
    tables.setEnabled(true);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":BuildMasterTableList Error "), e, ui::Icon::Warning);
  }
}

void frmModbusConfiguration_960::SetFormData_MasterTable() {
  runFill(QStringLiteral(":SetFormData_MasterTable Error "), [this] {
    ui::Grid& grid = MSHFlexGrid(kMasterGrid);
    TextBox(25).setText(mTableData.value(QStringLiteral("121.0")));
    const ui::ComboBox& codes = ComboBox(2);
    for (int k = 1; k <= kEntries; ++k) {
      for (int c = 1; c <= kEntryParameters; ++c) {
        QString value = mTableData.value(QStringLiteral("121.%1").arg(kEntryParameters * (k - 1) + c));
        const int col = c + 2;
        if (col == 4) {
          const int code = static_cast<int>(std::llround(leadingNumber(value)));
          for (int i = 0; i < codes.ListCount(); ++i)
            if (codes.ItemData(i) == code) {
              value = codes.List(i);
              break;
            }
        }
        if (col == 8) grid.setTextMatrix(k, 9, GetMasterCommStatusText(value));
        grid.setTextMatrix(k, col, value);
      }
    }
    const int p = ComboBox(0).ListIndex();
    const bool network960 = p == 1 && mEthernet960;
    grid.setRow(1);
    if (mEnhancedCommModule || network960) {
      grid.setColWidth(1, targetWidths_[0]);
      grid.setColWidth(2, targetWidths_[1]);
      grid.setCol(1);
    } else {
      grid.setColWidth(1, 0);
      grid.setColWidth(2, 0);
      grid.setCol(3);
    }
    modbusgrid::sizeToRows(grid, 12);
    // The connection settings of the master on this port.
    const int formatFrames237[] = {31, 33, 34, 35};
    if (mEnhancedCommModule) {
      setEditable(TextBox(23), false);
      Frame(0).setVisible(false);
      const int shown = (mEnhancedModuleNumber == 1 ? 0 : 2) + (mMasterTableNumber == 1 ? 0 : 1);
      for (int i = 0; i < 4; ++i) Frame(formatFrames237[i]).setVisible(i == shown);
    } else {
      setEditable(TextBox(23), true);
      Frame(0).setVisible(true);
      for (int frame : formatFrames237) Frame(frame).setVisible(false);
    }
    const int formatFrames960[] = {37, 38, 39};
    if (network960) {
      const int table = ComboBox(1).ListIndex();
      if (table >= 0 && table <= 2)
        for (int i = 0; i < 3; ++i) Frame(formatFrames960[i]).setVisible(i == table);
    } else {
      for (int frame : formatFrames960) Frame(frame).setVisible(false);
    }
    FormFuncs::UpdatePointListTag(ComboBox(1), TextBox(25).Text());
    // Each table names the comm port of its master modem once.
    const ui::ComboBox& modems = ComboBox(19);
    const int modem = mCurrentPoint(kMasterModem) - 1;
    if (modem >= 0 && modem < modems.ListCount()) {
      const QString port = modems.List(modem).mid(4);
      ui::ComboBox& tables = ComboBox(1);
      for (int i = 0; i < tables.ListCount(); ++i)
        if (!tables.List(i).endsWith(QLatin1Char(')')))
          tables.setList(i, tables.List(i) + QStringLiteral("   (") + port + QLatin1Char(')'));
    }
  });
}

void frmModbusConfiguration_960::SetFormData_MasterModem() {
  try {
    ViewAccess* view = parentView();
    ConfigSource* config = view ? view->Config() : nullptr;
    if (!config) return;
    // The comm ports of this screen's own device or file.
    const qint16 portType = flagship() ? pointtype::kCommPort960 : kCommPorts237;
    const qint16 n = config->NumPoints(portType, true);
    if (n < 1) return;
    QStringList tags;
    if (!FormServices::GetPointTags(view, portType, n, tags)) return;
    const int j = ComboBox(19).ListIndex();
    // The first master modem of the group belongs to the first comm port.
    const int index = flagship() && j == 0 ? 0 : j + 1;
    if (index >= 0 && index < tags.size()) TextBox(33).setText(tags.at(index).trimmed());
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SetFormData_MasterModem Error "), e, ui::Icon::Warning);
  }
}

bool frmModbusConfiguration_960::SaveFormData_MasterTable(qint16 iPointType, qint16 iPointNumber, int iGrid) {
  if (mReadOnly) return false;
  try {
    std::map<QString, QString>& cells = mChangedCells.at(static_cast<size_t>(iGrid));
    ParameterList rows;
    std::vector<QString> written;
    // The cells as typed: the write reads each as its parameter's type.
    auto take = [&](const QString& key, qint16 pointType, qint16 point, int parameter, const ParameterValue& value) {
      rows.push_back({{pointType, point, static_cast<qint16>(parameter)}, value});
      written.push_back(key);
    };
    const auto typed = [](const QString& text) { return ParameterValue::text(text); };
    // A number typed into a cell, as a box of its parameter takes it.
    const auto typedAt = [this](qint16 pointType, qint16 point, int parameter, const QString& text) {
      return typedCell({pointType, point, static_cast<qint16>(parameter)}, text);
    };
    const QString tagKey = QStringLiteral("%1.0").arg(iPointType);
    if (const auto tag = cells.find(tagKey); tag != cells.end())
      take(tagKey, iPointType, iPointNumber, 0, typed(tag->second.trimmed()));
    for (int k = 1; k <= kEntries; ++k)
      for (int c = 1; c <= kEntryParameters; ++c) {
        const QString key = QStringLiteral("%1.%2").arg(k).arg(c + 2);
        if (const auto cell = cells.find(key); cell != cells.end())
          take(key, iPointType, iPointNumber, kEntryParameters * (k - 1) + c,
               typedAt(iPointType, iPointNumber, kEntryParameters * (k - 1) + c, cell->second.trimmed()));
      }
    for (int k = 1; k <= kEntries; ++k)
      for (int col = 1; col <= 2; ++col) {
        const QString key = QStringLiteral("%1.%2").arg(k).arg(col);
        const auto cell = cells.find(key);
        if (cell == cells.end()) continue;
        const QString value = cell->second.trimmed();
        if (mEnhancedCommModule) {
          const int parameter = targetBase237(mMasterTableNumber) + 2 * k - 2 + col;
          take(key, kEnhancedComm, mEnhancedModuleNumber, parameter,
               typedAt(kEnhancedComm, mEnhancedModuleNumber, parameter, value));
        } else if (mEthernet960) {
          const int parameter = targetBase960(iPointNumber) + 2 * k - 2 + col;
          ParameterValue stored = col == 1 ? typed(value) : typedAt(kEthernetSettings, 1, parameter, value);
          if (col == 1) {
            // An address that is not one is refused before anything is written.
            const std::optional<quint32> address = Dotted2LongIP(value);
            if (!address) {
              ui::msgBox(ipAddressFormatMessage(), ui::Buttons::OK, ui::Icon::Warning);
              return false;
            }
            stored = ParameterValue(ValueType::ofCode(kDataTypeUINT32, 4), qint64{*address});
          }
          take(key, kEthernetSettings, 1, parameter, stored);
        }
      }
    if (rows.empty()) return true;
    if (!writeTable(rows, "master table")) return false;
    for (const QString& key : written) cells.erase(key);
    return true;
  } catch (const FieldRefused& refused) {
    return cellRefused(refused);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SaveFormData_MasterTable Error "), e, ui::Icon::Warning);
    return false;
  }
}

// --- the network ports' targets ---------------------------------------------------------------

void frmModbusConfiguration_960::CheckEnhancedCommModule() {
  mEnhancedCommModule = false;
  bool show = false;
  const int p = ComboBox(0).ListIndex();
  if (devfamily::isMarlix237(kivType_)) {
    // The third comm port is the module in slot 6, the fourth the one in slot 5. The opening kept a
    // slot's type only when it is the module's and the firmware knows the module: 0 otherwise.
    const qint16 type = p == 2 ? mSlotModuleTypes[1] : p == 3 ? mSlotModuleTypes[0] : 0;
    if (type != 0) {
      mEnhancedCommModule = true;
      mEnhancedModuleNumber = p == 2 ? 2 : 1;
      mMasterTableNumber = static_cast<qint16>(ComboBox(1).ListIndex() + 1);
      show = true;
    }
  } else {
    show = p == 1 && mEthernet960;
  }
  cmdButton(kButtonTestConnection).setVisible(isOnlineView() && show);
  updateTestButton();
}

void frmModbusConfiguration_960::SetFormData_EnhancedCommModule() {
  runFill(QStringLiteral(":SetFormData_EnhancedCommModule Error "), [this] {
    ui::Grid& grid = MSHFlexGrid(kMasterGrid);
    const int base = targetBase237(mMasterTableNumber);
    for (int i = 0; i < kEntries; ++i)
      for (int j = 0; j < 2; ++j)
        grid.setTextMatrix(i + 1, j + 1, mTableData.value(QStringLiteral("80.%1").arg(base + 2 * i + 1 + j)));
  });
}

void frmModbusConfiguration_960::SetFormData_Ethernet960(const ParameterList& values) {
  runFill(QStringLiteral(":SetFormData_Ethernet960 Error "), [this, &values] {
    ui::Grid& grid = MSHFlexGrid(kMasterGrid);
    const int table = ComboBox(1).ListIndex();
    const int offset = !mEthernet960 || table == 0 ? 0 : table == 1 ? 51 : 102;
    for (int i = 0; i < kEntries; ++i)
      for (int j = 0; j < 2; ++j) {
        const size_t row = static_cast<size_t>(2 * i + offset + 1 + j);
        if (row >= values.size()) continue;
        const ParameterEntry& entry = values[row];
        if (j == 0) grid.setTextMatrix(i + 1, j + 1, LongIP2Dotted(leadingNumberOf(entry.value)));
        else grid.setTextMatrix(i + 1, j + 1, displayText(nullptr, entry));
      }
  });
}
