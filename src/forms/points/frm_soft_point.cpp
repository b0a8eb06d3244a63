// The soft point forms: the binding tables, the gates by device type and
// version, and the older series' description files on the device and in a
// configuration file.
#include "forms/points/frm_soft_point.h"
#include "formkit/failure_sentence.h"
#include "formkit/control_arrays.h"
#include "formkit/write_failure.h"

#include "db/catalog.h"
#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "device/device_file_support.h"
#include "dictionary/device_families.h"
#include "formkit/frm_tlp.h"
#include "dictionary/view_access.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "forms/window_ids.h"
#include "views/file_data_960.h"
#include "views/soft_point_file_access.h"

#include <QDir>

// The protocol versions from which this form shows what later firmware added.
namespace {
// Marlix 237: the soft points' descriptions in description files, and their event logging switch (protocol
// versions).
const QString kSoftPointDescriptions237 = QStringLiteral("1.20");
const QString kSoftPointEventLogging237 = QStringLiteral("1.40");
}  // namespace

namespace {

using namespace controlarray;
const QString kDescriptionTable = QStringLiteral("tSoftPointDescriptionFiles");

// The value boxes of the older form: 1 the integer flag, 2 to 21 data values 1 to 20.
constexpr int kValueBoxes = 21;
// Widths (twips) of a value box and of a description box (12 characters).
constexpr int kValueWidth = 1300;
constexpr int kDescriptionWidth = 1700;

}  // namespace

// --- frmSoftPoint ---------------------------------------------------------------

frmSoftPoint::frmSoftPoint() : PointForm(win::frmSoftPoint.toString(), QStringLiteral("Soft Point"), 17, {.tagBoxIndex = 0}) {
  pointSelector(QStringLiteral("&Softpoints :"), QStringLiteral("Ta&g :"));

  beginFrame(controlarray::kFrame, 0, QStringLiteral("Data"));
  beginRow();
  // Two columns: the integer flag and data values 1 to 10, then data values 11 to 20,
  // each value with its description on its right.
  for (int column = 0; column < 2; ++column) {
    borderless(beginFrame(QStringLiteral("fraColumn"), column));
    // The headings stand over the value and the description boxes.
    ui::Label& value = add<ui::Label>(controlarray::kLabel, 23 + column);
    value.setCaption(QStringLiteral("Value"));
    place(value, QStringLiteral(" "));
    value.setVisible(false);
    sameRow().addLabel(controlarray::kLabel, 25 + column, QStringLiteral("Description")).setVisible(false);
    const int first = column == 0 ? 1 : 12;
    const int last = column == 0 ? 11 : kValueBoxes;
    for (int valueBox = first; valueBox <= last; ++valueBox) {
      const QString caption = valueBox == 1 ? QStringLiteral("Integer Flag") : QString::number(valueBox - 1);
      box(valueBox, Bind(valueBox), caption).setWidth(kValueWidth);
      sameRow();
      ui::TextBox& description = addTextBox(kTextBox, kFirstDescriptionBox + valueBox - 1);
      description.setWidth(kDescriptionWidth);
      description.setMaxLength(SoftPointDescriptionFile::kTypedLength);
      description.setVisible(false);
    }
    end();
  }
  end();
  end();

  options(kEventLoggingFrame, QStringLiteral("Event Logging"),
          {{0, "Enabled", {22, 255, 1}}, {1, "Disabled", {22, 255, 0}}});
  Frame(kEventLoggingFrame).setVisible(false);
  finish();

  for (int i = kFirstDescriptionBox; i <= kLastDescriptionBox; ++i) TextBox(i).Change = [this, i] { dropCommas(i); };
}

QString frmSoftPoint::descriptionFileName() const { return SoftPointDescriptionFile::fileName(formDef.PointNumber); }

void frmSoftPoint::beforeLoad() {
  ViewAccess* view = parentView();
  const qint16 type = view ? view->KivType() : -1;
  const QString version = view ? view->KivProtocolVersion() : QString();
  const bool marlix237 = devfamily::isMarlix237(type);
  mShowDescriptions = marlix237 && devfamily::atLeast(version, kSoftPointDescriptions237);
  for (int i = 23; i <= 26; ++i) Label(i).setVisible(mShowDescriptions);
  for (int i = kFirstDescriptionBox; i <= kLastDescriptionBox; ++i) TextBox(i).setVisible(mShowDescriptions);
  const bool eventLogging = marlix237 && devfamily::atLeast(version, kSoftPointEventLogging237);
  Frame(kEventLoggingFrame).setVisible(eventLogging);
  // A hidden switch is neither read nor written: a device without it would refuse the whole point.
  bindControl(OptionButton(0), eventLogging ? bindingOf(Bits{22, 255, 1}) : ControlBinding::none());
  bindControl(OptionButton(1), eventLogging ? bindingOf(Bits{22, 255, 0}) : ControlBinding::none());
}

void frmSoftPoint::updateDerivedControls() {
  if (mShowDescriptions && !ReadSoftPointDescriptions()) clearDescriptions();
}

bool frmSoftPoint::filterKey(int index, int& keyAscii) {
  if (index < kFirstDescriptionBox || index > kLastDescriptionBox) return false;
  // The file separates descriptions by ",": a description cannot hold one.
  if (keyAscii == ',') keyAscii = 0;
  return true;
}

void frmSoftPoint::dropCommas(int index) {
  ui::TextBox& b = TextBox(index);
  if (b.Text().contains(QLatin1Char(','))) b.setText(QString(b.Text()).remove(QLatin1Char(',')));
}

void frmSoftPoint::scanLock(bool scanning) {
  Frame(kEventLoggingFrame).setEnabled(!scanning);
  // The buttons themselves too: activating the window enables every frame again.
  for (int i : {0, 1}) OptionButton(i).setEnabled(!scanning && !mReadOnly);
}

QStringList frmSoftPoint::typedDescriptions() const {
  QStringList d;
  for (int i = kFirstDescriptionBox; i <= kLastDescriptionBox; ++i) d << TextBox(i).Text();
  return d;
}

void frmSoftPoint::showDescriptions(const QStringList& descriptions) {
  for (int i = 0; i < SoftPointDescriptionFile::kFields; ++i)
    TextBox(kFirstDescriptionBox + i).setText(i < descriptions.size() ? descriptions.at(i) : QString());
}

void frmSoftPoint::clearDescriptions() { showDescriptions({}); }

// --- reading ------------------------------------------------------------------------

bool frmSoftPoint::ReadSoftPointDescriptions() {
  return isOnlineView() ? SoftPointFileRead_dev() : SoftPointFileRead_file();
}

bool frmSoftPoint::SoftPointFileRead_dev() {
  // During auto scan the descriptions were read once, before the scan.
  if (mScanMode == 1) return true;
  return showDescriptionFile(readSoftPointFile(parentView(), views::softPointFileAccess(), descriptionFileName(), Name()),
                             QStringLiteral(":SoftPointFileRead_dev Error "));
}

bool frmSoftPoint::SoftPointFileRead_file() {
  const SoftPointFileRead r = readSoftPointFile(parentView(), views::softPointFileAccess(), descriptionFileName(), Name());
  // A file without a row of the point has no descriptions: the boxes are emptied, and that is no failure.
  if (r.outcome == SoftPointFileRead::kMissing) {
    clearDescriptions();
    return true;
  }
  return showDescriptionFile(r, QStringLiteral(":SoftPointFileRead_file Error "));
}

db::Connection* frmSoftPoint::configDatabase() const {
  db::Connection* cn = views::softPointFileAccess().configConnection(parentView());
  return cn && cn->isOpen() ? cn : nullptr;
}

bool frmSoftPoint::showDescriptionFile(const SoftPointFileRead& r, const QString& place) {
  // The read shows nothing: why it stopped (or why the listing failed) is
  // told here, once, in its own words.
  if (r.failure) FormFuncs::tellFailure(&*r.failure);
  // A file that could not be read, or a row without descriptions, shows
  // nothing: the boxes of the point shown before must not stay.
  if (r.outcome != SoftPointFileRead::kFound || r.content.isEmpty()) return false;
  const std::optional<QStringList> descriptions = SoftPointDescriptionFile::split(r.content);
  if (!descriptions) {
    ui::reportError(Name() + place,
                    rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("%1 holds more than %2 descriptions.")
                                                            .arg(descriptionFileName())
                                                            .arg(SoftPointDescriptionFile::kFields)),
                    ui::Icon::Warning);
    return false;
  }
  showDescriptions(*descriptions);
  return true;
}

// --- writing ------------------------------------------------------------------------

void frmSoftPoint::PreSaveFormData() {
  if (!mShowDescriptions || mReadOnly) return;
  const QByteArray content = SoftPointDescriptionFile::join(typedDescriptions());
  // The parameters are written whatever became of the descriptions.
  if (isOnlineView()) SoftPointFileWrite_dev(content);
  else SoftPointFileWrite_file(content);
  // The selector shows descriptions beside parameter names: it reads them afresh next time.
  if (frmTLP* selector = tlpSelectorInstance()) selector->Unload();
}

bool frmSoftPoint::SoftPointFileWrite_dev(const QByteArray& content) {
  ViewAccess* view = parentView();
  const QString name = descriptionFileName();
  try {
    const QString handle = DeviceFileSupport::DeviceOpenFile(view, QString(), name, 4);
    if (handle.isEmpty()) {
      ui::msgBox(QStringLiteral("Open device file ") + name + QStringLiteral(" FAILED."), ui::Buttons::OK,
                 ui::Icon::Warning);
      return false;
    }
    const bool written = DeviceFileSupport::DeviceWriteFile(view, handle, content);
    DeviceFileSupport::DeviceCloseFile(view, handle);
    if (!written) {
      ui::msgBox(QStringLiteral("Write to device file ") + name + QStringLiteral(" FAILED."), ui::Buttons::OK,
                 ui::Icon::Warning);
      return false;
    }
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SoftPointFileWrite_dev Error "), e, ui::Icon::Warning);
    return false;
  }
}

bool frmSoftPoint::SoftPointFileWrite_file(const QByteArray& content) {
  try {
    db::Connection* cn = configDatabase();
    if (!cn || !db::tableExists(*cn, kDescriptionTable)) return false;
    const QString name = descriptionFileName();
    db::Transaction transaction(*cn);
    std::optional<qint64> row;
    {
      db::Statement rows(*cn, QStringLiteral("SELECT rowid, FileName FROM tSoftPointDescriptionFiles ORDER BY rowid"));
      while (!row && rows.step())
        if (rows.column(1).text() == name) row = rows.column(0).toLongLong();
    }
    if (row) {
      cn->execute(QStringLiteral("UPDATE tSoftPointDescriptionFiles SET Data = ? WHERE rowid = ?"),
                  {db::Value(content), db::Value(*row)});
    } else {
      cn->execute(QStringLiteral("INSERT INTO tSoftPointDescriptionFiles (PointID, FileName, Data) VALUES (?, ?, ?)"),
                  {db::Value(static_cast<qint64>(formDef.PointNumber)), db::Value(name), db::Value(content)});
    }
    transaction.commit();
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SoftPointFileWrite_file Error "), e, ui::Icon::Warning);
    return false;
  }
}

// --- frmSoftPoint_960 -------------------------------------------------------------

int frmSoftPoint_960::valueBox(int frame, int number) {
  switch (frame) {
    case 1: return number + 1;                                // Float: 2 to 21
    case 2: return number == 1 ? 1 : number == 2 ? 42 : 50 + number;  // Long: 1, 42, 53 to 60
    case 3: return 32 - number;                               // Short: 31 down to 22
    case 4: return 42 - number;                               // Byte: 41 down to 32
    case 5: return 42 + number;                               // Double: 43 to 52
    default: return -1;
  }
}

namespace {

// The parameter of value `number` (from 1) of a number format's frame.
int valueParameter(int frame, int number) {
  switch (frame) {
    case 1: return number;
    case 2: return number == 1 ? 21 : number == 2 ? 22 : 50 + number;
    case 3: return 22 + number;
    case 4: return 32 + number;
    case 5: return 42 + number;
    default: return -1;
  }
}

}  // namespace

frmSoftPoint_960::frmSoftPoint_960() : PointForm(win::frmSoftPoint_960.toString(), QStringLiteral("Soft Point"), 98, {.tagBoxIndex = 0}) {
  pointSelector(QStringLiteral("&Softpoints :"), QStringLiteral("Ta&g :"));

  const QString frame1 = QStringLiteral("Frame1");
  beginFrame(frame1, kParametersFrame, QStringLiteral("Parameters"));
  beginRow();
  beginFrame(frame1, 1, QStringLiteral("&Float"));
  beginRow();
  for (int column = 0; column < 2; ++column) {
    borderless(beginFrame(QStringLiteral("fraFloatColumn"), column));
    for (int n = 1 + 10 * column; n <= 10 + 10 * column; ++n)
      box(valueBox(1, n), Bind(valueParameter(1, n)), QString::number(n)).setWidth(kValueWidth);
    end();
  }
  end();
  end();
  const char* formats[] = {nullptr, nullptr, "&Long", "S&hort", "&Byte", "&Double"};
  for (int frame = 2; frame <= kDoubleFrame; ++frame) {
    beginFrame(frame1, frame, QString::fromLatin1(formats[frame]));
    for (int n = 1; n <= 10; ++n)
      box(valueBox(frame, n), Bind(valueParameter(frame, n)), QString::number(n)).setWidth(kValueWidth);
    end();
  }
  end();
  end();
  Frame1(kDoubleFrame).setVisible(false);

  options(kEventLoggingFrame, QStringLiteral("Event Logging"),
          {{0, "Enabled", {61, 255, 1}}, {1, "Disabled", {61, 255, 0}}}, frame1);
  finish();
}

void frmSoftPoint_960::beforeLoad() {
  ViewAccess* view = parentView();
  const qint16 type = view ? view->KivType() : -1;
  const QString version = view ? view->KivProtocolVersion() : QString();
  const bool marlix237 = devfamily::isMarlix237(type);
  setCaption(marlix237 ? QStringLiteral("Extended Soft Point") : QStringLiteral("Soft Point"));
  const bool extended = devfamily::hasExtendedSoftPoint(type, version);

  // The extended set's boxes are part of the form only where the device has
  // them: hidden, they are neither read nor written. On the Marlix 237,
  // parameter 43 is the event logging switch, never double value 1.
  Frame1(kDoubleFrame).setVisible(extended);
  for (int n = 1; n <= 10; ++n)
    bindControl(TextBox(valueBox(5, n)), extended ? bindingOf(Bind(valueParameter(5, n))) : ControlBinding::none());
  for (int n = 3; n <= 10; ++n) {
    ui::TextBox& b = TextBox(valueBox(2, n));
    b.setVisible(extended);
    bindControl(b, extended ? bindingOf(Bind(valueParameter(2, n))) : ControlBinding::none());
  }

  int eventLogging = -1;
  if (extended) eventLogging = 61;
  else if (marlix237 && devfamily::atLeast(version, kSoftPointEventLogging237)) eventLogging = 43;
  Frame1(kEventLoggingFrame).setVisible(eventLogging > 0);
  bindControl(OptionButton(0), eventLogging > 0 ? bindingOf(Bits{eventLogging, 255, 1}) : ControlBinding::none());
  bindControl(OptionButton(1), eventLogging > 0 ? bindingOf(Bits{eventLogging, 255, 0}) : ControlBinding::none());
}

void frmSoftPoint_960::scanLock(bool scanning) {
  Frame1(kParametersFrame).setEnabled(!scanning);
  // The boxes themselves too: activating the window enables every frame again.
  for (int frame = 1; frame <= kDoubleFrame; ++frame)
    for (int n = 1; n <= 10 * (frame == 1 ? 2 : 1); ++n) TextBox(valueBox(frame, n)).setEnabled(!scanning && !mReadOnly);
}
