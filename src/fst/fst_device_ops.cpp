// FST read-back, run status, download writes and clears on a connected device.
#include "fst/fst_device_ops.h"

#include <climits>

#include "device/kiv_fst_support.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/view_access.h"
#include "fst/fst_compiler.h"
#include "fst/fst_decoder.h"
#include "fst/fst_editor_model.h"
#include "runtime/convert.h"
#include "ui/interaction.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"

namespace fst {

namespace {

constexpr qint16 kRunStatusParameter = 24;

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

QString stoppedNote(qint16 n) { return QStringLiteral("\r\nFST %1 is stopped.").arg(n); }

}  // namespace

bool ReadFstFromKiv(FstEditorModel& model, int page, const FstTarget& target, FstListingSink& listing, qint16 n) {
  ViewAccess& view = target.view;
  qint32 size = 0;
  if (const rt::Outcome read = KivFstSupport::ReadFstCodeSize(view, n, size); !read.ok()) {
    warn(FormFuncs::withReadReason(QStringLiteral("Read FST code size from device FAILED."), read.failure()));
    return false;
  }
  QString version, description;
  if (const rt::Outcome read = KivFstSupport::ReadFstVersionInfo(view, n, version, description); !read.ok()) {
    warn(FormFuncs::withReadReason(QStringLiteral("Read FST version information from device FAILED."),
                                   read.failure()));
    return false;
  }
  model.page(page).version = version;
  model.page(page).description = description;
  // The size comes from the device: the decoder takes at most 32767 bytes.
  if (size < 0 || size > 0x7FFF) {
    warn(QStringLiteral("Read FST from device FAILED.\r\nThe device reports a code size of %1 bytes.").arg(size));
    return false;
  }
  QByteArray code(size + 1, '\0');
  if (const rt::Outcome read = KivFstSupport::ReadFstCode(view, n, size, code); !read.ok()) {
    warn(FormFuncs::withReadReason(QStringLiteral("Read FST from device FAILED."), read.failure()));
    return false;
  }
  return DisplayFst(model, page, target, listing, n, code, static_cast<qint16>(size));
}

qint16 ReadFstRunStatus(ViewAccess& view, qint16 n) {
  ParameterList row = parameterList({{KivFstSupport::FstPointType(view.KivType()), n, kRunStatusParameter}});
  ConfigSource* config = view.Config();
  if (!config || FormFuncs::tellReadFailure(config->ReadValues(row)) != 0) {
    warn(QStringLiteral("Read FST run status FAILED."));
    return -1;
  }
  const ParameterValue& value = row[0].value;
  bool ok = false;
  int status = 0;
  if (const qint64* whole = value.as<qint64>(); whole && value.type().code != kDataTypeTIME) {
    ok = *whole >= INT_MIN && *whole <= INT_MAX;
    status = static_cast<int>(*whole);
  } else {
    status = value.fileRowText().trimmed().toInt(&ok);
  }
  if (!ok) {
    warn(QStringLiteral("Read FST run status FAILED."));
    return -1;
  }
  // Any non-zero value is running.
  return static_cast<qint16>(status == 0 ? 0 : (status < 0 || status > 0x7FFF ? 1 : status));
}

qint16 SetFstRunStatus(ViewAccess& view, qint16 n, qint16 status) {
  // The run status is a bit field byte on the older families, a UINT8 on the flagship's.
  const qint16 pointType = KivFstSupport::FstPointType(view.KivType());
  const ValueType type = ValueType::ofCode(devfamily::isFlagship(view.KivType()) ? kDataTypeUINT8 : kDataTypeBIN, 1);
  const ParameterList row{{{pointType, n, kRunStatusParameter}, ParameterValue(type, qint64(status))}};
  ConfigSource* config = view.Config();
  const qint16 result = config ? FormFuncs::tellWriteFailure(config->WriteValues(row)).code() : qint16(91);
  if (result != 0) warn(QStringLiteral("Set FST run status FAILED."));
  return result;
}

FstDownloadOrder DownloadOrderOf(qint16 kivType) {
  switch (kivType) {
    case 2: case 3: case 16: case 18: return FstDownloadOrder::Older;
    case 6: case 11: case 15: return FstDownloadOrder::Flagship;
    case 4: case 5: case 8: case 10: case 12: case 13: return FstDownloadOrder::General;
    default: return FstDownloadOrder::Refused;
  }
}

QString DownloadRefusedText(qint16 kivType) {
  return QStringLiteral("Download FST is not implemented yet for device type ") + QString::number(kivType) +
         QStringLiteral(".");
}

bool WriteFstDownload(ViewAccess& view, qint16 n, const QByteArray& code, const QString& version,
                      const QString& description) {
  auto size = [&] {
    const rt::Outcome written = KivFstSupport::WriteFstSize_(view, n, static_cast<qint32>(code.size()));
    if (written.ok()) return true;
    warn(FormFuncs::withWriteReason(QStringLiteral("Write FST code size FAILED.") + stoppedNote(n), written));
    return false;
  };
  auto texts = [&] {
    const rt::Outcome written = KivFstSupport::WriteFstInfo_(view, n, version, description);
    if (written.ok()) return true;
    warn(FormFuncs::withWriteReason(QStringLiteral("Write FST version information FAILED.") + stoppedNote(n), written));
    return false;
  };
  auto codeWrite = [&] {
    const rt::Outcome written = KivFstSupport::WriteFstToKiv_(view, n, code);
    if (written.ok()) return true;
    // The code goes in several requests and the size and texts may already
    // stand: what the device keeps is no whole FST. (The older controllers'
    // road names the step that failed itself.)
    const bool older = DownloadOrderOf(view.KivType()) == FstDownloadOrder::Older;
    const QString own = FormFuncs::failureSentence(written);
    if (older && !own.isEmpty()) {
      warn(own + stoppedNote(n));
      return false;
    }
    warn(FormFuncs::withWriteReason(
        QStringLiteral("Write FST code FAILED.") + stoppedNote(n) +
            (older ? QString()
                   : QStringLiteral("\r\nThe FST code in the device is incomplete: download FST %1 again before you start it.")
                         .arg(n)),
        written));
    return false;
  };
  switch (DownloadOrderOf(view.KivType())) {
    case FstDownloadOrder::Older: return codeWrite() && texts();
    case FstDownloadOrder::Flagship: return size() && texts() && codeWrite();
    case FstDownloadOrder::General: return codeWrite() && texts() && size();
    case FstDownloadOrder::Refused: break;
  }
  warn(DownloadRefusedText(view.KivType()));
  return false;
}

bool ClearFst(ViewAccess& view, FstEditorModel& model, int page, qint16 n) {
  const qint16 type = view.KivType();
  const bool older = IsOlderController(type);
  const bool flagship = devfamily::isFlagship(type);
  if (!older && !flagship && type != 10) {
    // Every other type is only stopped.
    return SetFstRunStatus(view, n, 0) == 0;
  }
  // A failed stop is shown; the clear goes on.
  if (!older) SetFstRunStatus(view, n, 0);
  if (const rt::Outcome cleared = KivFstSupport::ClearFstCode_(view, n); !cleared.ok()) {
    warn(FormFuncs::withWriteReason(QStringLiteral("Clear FST ") + QString::number(n) + QStringLiteral(" FAILED."),
                                    cleared));
    return false;
  }
  model.page(page).version.clear();
  model.page(page).description.clear();
  // The empty texts: a failure says so and the clear stands.
  if (!older)
    if (const rt::Outcome written = KivFstSupport::WriteFstInfo_(view, n, QString(), QString()); !written.ok())
      warn(FormFuncs::withWriteReason(QStringLiteral("Write FST version information FAILED."), written));
  ui::msgBox(QStringLiteral("Clear FST ") + QString::number(n) + QStringLiteral(" completed."), ui::Buttons::OK,
             ui::Icon::Information);
  return true;
}

}  // namespace fst
